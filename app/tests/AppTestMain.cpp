// SPDX-License-Identifier: GPL-3.0-or-later
// Widget tests need one QApplication for the whole test program; they run offscreen (but for
// those that run a test again on a virtual X server).
#include "VirtualScreen.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

int main(int argc, char** argv) {
  qputenv("QT_QPA_PLATFORM", lumvale::test::TestPlatform());
  // The tests' own settings file, never the user's.
  QTemporaryDir config;
  qputenv("XDG_CONFIG_HOME", config.path().toLocal8Bit());
  // Made at once, so that every window starts as on a machine the program ran on before,
  // whichever tests ran first; a first start's own values are tested on a file of their own.
  QDir(config.path()).mkpath(QStringLiteral("Lumvale"));
  QFile(config.filePath(QStringLiteral("Lumvale/Lumvale.ini"))).open(QIODevice::WriteOnly);
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Lumvale"));
  testing::InitGoogleTest(&argc, argv);
  return RUN_ALL_TESTS();
}
