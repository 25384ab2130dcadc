// SPDX-License-Identifier: GPL-3.0-or-later
#include "FileTimes.h"

#include <QFile>

#include <fcntl.h>
#include <sys/stat.h>

namespace lumvale {

// stat follows symbolic links: the time is that of the target.
std::optional<timespec> ModificationTime(const QString& path) {
  struct stat info {};
  if (::stat(QFile::encodeName(path).constData(), &info) != 0) return std::nullopt;
  return info.st_mtim;
}

bool SetModificationTime(const QString& path, const timespec& time) {
  // Both entries get the same time: the first sets the access time, the second the modification
  // time. Flags 0 follows a link to its target.
  const timespec times[2] = {time, time};
  return ::utimensat(AT_FDCWD, QFile::encodeName(path).constData(), times, 0) == 0;
}

}  // namespace lumvale
