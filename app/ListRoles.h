// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <Qt>

namespace lumvale {

// The input list's items hold their entry as their text (what the run expands); the view shows
// more of them through these roles.

// The last run's result for a file entry, as the list shows it ("186 KB", "skipped: why");
// empty or unset: none. Cleared when the list or a setting changes.
inline constexpr int kResultRole = Qt::UserRole + 1;

}  // namespace lumvale
