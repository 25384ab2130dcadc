// SPDX-License-Identifier: GPL-3.0-or-later
// Failures of the one place where output files are written, and of the output folder during a
// run: no partial file anywhere, an existing output unchanged, and the error reaches the user.
#include "FileBytes.h"
#include "GnuGettext.h"
#include "MainWindow.h"
#include "MemoryStream.h"
#include "QtPrinters.h"
#include "ScriptedDialogs.h"
#include "TestImages.h"
#include "TestInstallation.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QLineEdit>
#include <QPushButton>
#include <QTemporaryDir>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Fixture for both fault tests: three 64 x 48 JPEGs a.jpg, b.jpg and c.jpg in "in", the run
// writing into the chosen folder "out", in the C locale. The destructor clears the global
// OutputFault hook so a fault set by one test cannot reach the next.
class FaultTest : public testing::Test {
 protected:
  // Members are built in declaration order. The environment sets LANG before the localization
  // reads it, and the localization uses install_, which is built first.
  FaultTest()
      : env_({{"LANG", "C"}}),
        l10n_(install_.Executable(), install_.Table()),
        w(dir.filePath("Lumvale.ini")) {
    QDir(dir.path()).mkpath("in");
    QDir(dir.path()).mkpath("out");
    for (const char* name : {"a.jpg", "b.jpg", "c.jpg"}) {
      WriteFile(dir.filePath(QString("in/") + name), MakeJpeg({.width = 64, .height = 48}));
      w.AddInputFile(dir.filePath(QString("in/") + name));
    }
    // An enabled output edit holding a path selects the chosen-folder mode rather than
    // same-as-input, and UpdateControls applies it.
    w.edOutputPath->setEnabled(true);
    w.edOutputPath->setText(dir.filePath("out"));
    w.UpdateControls();
  }
  ~FaultTest() override { OutputFault = nullptr; }

  // QDir::Hidden is included so that a hidden leftover of an interrupted write would also be
  // listed and fail the check.
  QStringList OutFiles() const {
    return QDir(dir.filePath("out")).entryList(QDir::Files | QDir::Hidden);
  }

  Installation install_;
  Environment env_;
  TLocalization l10n_;
  ScriptedDialogs dialogs;
  QTemporaryDir dir;
  TfrmMain w;
};

}  // namespace

TEST_F(FaultTest, AWriteFailingHalfWayOrAtTheRenameLeavesTheOldFile) {
  // Both stages run in the same fixture, so each pass first restores the start state: no
  // a_small.jpg, and b_small.jpg holding "old".
  for (TOutputStage stage : {TOutputStage::afterHalf, TOutputStage::beforeRename}) {
    QFile::remove(dir.filePath("out/a_small.jpg"));
    WriteFile(dir.filePath("out/b_small.jpg"), {'o', 'l', 'd'});
    int writes = 0;
    // writes counts only the calls at the chosen stage. The first is a.jpg's output, which
    // completes; the second is b.jpg's, which the hook makes fail.
    OutputFault = [&](TOutputStage at) { return at == stage && ++writes >= 2; };  // the second file
    dialogs.boxes.clear();
    // b_small.jpg already exists, so the run asks about overwriting; the scripted answer is Yes to
    // all.
    dialogs.answers = {mbYesToAll};
    w.btRun->click();
    QApplication::processEvents();
    EXPECT_EQ(Read(dir.filePath("out/b_small.jpg")), "old") << "an existing output is unchanged";
    // c_small.jpg is absent because the failure on b.jpg ends the run.
    EXPECT_EQ(OutFiles(), (QStringList{"a_small.jpg", "b_small.jpg"})) << "no partial file";
    ASSERT_FALSE(dialogs.boxes.empty());
    EXPECT_EQ(dialogs.boxes.back().caption, "Lumvale");
    EXPECT_TRUE(dialogs.boxes.back().text.contains("b_small.jpg")) << dialogs.boxes.back().text;
    EXPECT_EQ(w.LastBatch, TBatchOutcome::error);
  }
}

TEST_F(FaultTest, TheOutputFolderVanishingDuringTheRun) {
  // The folder is removed just as the second photo starts loading. a_small.jpg has then been
  // written, and b_small.jpg is the output that fails.
  QObject::connect(&w, &TfrmMain::StatusShown, [&](const QString& line) {
    if (line == "Loading image b.jpg") QDir(dir.filePath("out")).removeRecursively();
  });
  w.btRun->click();
  QApplication::processEvents();
  EXPECT_FALSE(QDir(dir.filePath("out")).exists());
  // Exactly one box: no output exists before the run, so no overwrite question comes before the
  // error.
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_TRUE(dialogs.boxes[0].text.contains("b_small.jpg")) << dialogs.boxes[0].text;
  EXPECT_EQ(QDir(dir.filePath("in")).entryList(QDir::Files),
            (QStringList{"a.jpg", "b.jpg", "c.jpg"}))
      << "nothing stray beside the inputs";
}
