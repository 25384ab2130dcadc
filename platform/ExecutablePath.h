// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>

namespace lumvale {

// The running executable's full path (/proc/self/exe, resolved).
QString ExecutablePath();

}  // namespace lumvale
