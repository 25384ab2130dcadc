// SPDX-License-Identifier: GPL-3.0-or-later
#include "ExecutablePath.h"

#include <QFileInfo>

namespace lumvale {

QString ExecutablePath() {
  // Empty when the link cannot be resolved (for example, without /proc).
  return QFileInfo(QStringLiteral("/proc/self/exe")).canonicalFilePath();
}

}  // namespace lumvale
