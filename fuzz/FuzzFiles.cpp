// SPDX-License-Identifier: GPL-3.0-or-later
#include "FuzzFiles.h"

#include <QDir>
#include <QFile>

#include <unistd.h>

QString WriteFuzzFile(const char* name, const uint8_t* data, size_t size) {
  // The process id in the folder name keeps parallel fuzzing processes apart, and the static makes
  // the name once per process.
  static const QString dir =
      QDir::temp().filePath(QStringLiteral("lumvale-fuzz-%1").arg(::getpid()));
  QDir().mkpath(dir);
  const QString path = dir + u'/' + QString::fromLatin1(name);
  QFile f(path);
  // Truncating stops a shorter input from keeping the tail of a longer one written earlier under
  // the same name.
  f.open(QIODevice::WriteOnly | QIODevice::Truncate);
  f.write(reinterpret_cast<const char*>(data), qint64(size));
  return path;
}
