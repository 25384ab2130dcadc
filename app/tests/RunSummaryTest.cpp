// SPDX-License-Identifier: GPL-3.0-or-later
// The summary after a run and each entry's result: counts and sizes against the files written,
// where the outputs went and the folder "Open folder" opens, how cancelled and failed runs are
// told, and both cleared once the list or a setting changes.
#include "BatchFixture.h"
#include "FileBytes.h"
#include "InputExpansion.h"
#include "ListRoles.h"
#include "QtPrinters.h"
#include "RunSummary.h"
#include "TerminalReport.h"

#include <gtest/gtest.h>

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTest>
#include <QUrl>

#include <functional>
#include <map>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Size in bytes; QFileInfo gives 0 for a file that does not exist, so an output that is missing
// adds nothing to a sum.
int64_t Size(const QString& path) {
  return QFileInfo(path).size();
}

// The result text stored on the entry at that row under kResultRole; an entry without a result
// gives "".
QString ResultOf(const TfrmMain& w, int row) {
  return w.liFiles->item(row)->data(kResultRole).toString();
}

// Skipping errors is switched on for every test, so a broken input is skipped instead of ending
// the run.
class RunSummaryTest : public BatchTest {
 protected:
  RunSummaryTest() { w.cbSkipErrors->setChecked(true); }

  // A .jpg whose content is not a photo, used to make an entry that is skipped or fails.
  QString Broken(const QString& name) {
    const QString path = dir.filePath(name);
    Write(path, "no photo");
    return path;
  }
  // mkpath creates any missing parents; the full path is returned for use as an input or an output
  // folder.
  QString Folder(const QString& name) {
    QDir(dir.path()).mkpath(name);
    return dir.filePath(name);
  }
  // The folder "Open folder" asked the file manager to open.
  QString Opened() {
    // Counting the urls before the click tells a click that opened nothing apart from a url left
    // over from earlier.
    const size_t before = dialogs.urls.size();
    w.RunSummary->btOpenFolder->click();
    if (dialogs.urls.size() != before + 1) return QStringLiteral("(nothing opened)");
    // The url is turned back into a local path so it compares with the folder paths.
    return QUrl(dialogs.urls.back()).toLocalFile();
  }
};

}  // namespace

// Four inputs go into a chosen folder with the width limited to 320, and one output is already
// there.
TEST_F(RunSummaryTest, CountsAndSizesAreThoseOfTheFilesWrittenIntoTheChosenFolder) {
  const QString out = Folder("out");
  const QString a = Photo("a.jpg", 640, 480);
  const QString bad = Broken("bad.jpg");
  const QString b = Photo("b.jpg", 480, 640);
  const QString c = Photo("c.jpg");
  Write(out + "/c_small.jpg", "old");  // kept: the user does not replace it
  for (const QString& path : {a, bad, b, c}) w.AddInputFile(path);
  w.edOutputPath->setEnabled(true);
  w.edOutputPath->setText(out);
  w.cbWidth->setChecked(true);
  w.edWidth->setText("320");
  w.UpdateControls();
  EXPECT_FALSE(w.RunSummary->isVisible()) << "nothing to tell before a run";
  // No answers the question about replacing c_small.jpg, so c counts as kept and the file keeps
  // its old bytes.
  dialogs.answers = {mbNo};
  Run();

  ASSERT_TRUE(w.RunSummary->isVisible());
  // Only the photos written count toward the sizes: a and b before, their two outputs after; the
  // skipped and the kept photo add to neither.
  const int64_t before = Size(a) + Size(b);
  const int64_t after = Size(out + "/a_small.jpg") + Size(out + "/b_small.jpg");
  ASSERT_GT(after, 0);
  const TRunTotals& t = w.RunSummary->Totals();
  EXPECT_EQ(t.written, 2);
  EXPECT_EQ(t.skipped, 1);
  EXPECT_EQ(t.kept, 1);
  EXPECT_EQ(t.failed, 0);
  EXPECT_EQ(t.bytesBefore, before);
  EXPECT_EQ(t.bytesAfter, after);
  // Counts come first, then SizeChange of the bytes before and after, joined by " · ".
  EXPECT_EQ(w.RunSummary->lbSummary->text(),
            "2 photos written, 1 skipped, 1 kept · " + SizeChange(before, after));
  EXPECT_EQ(w.RunSummary->lbWhere->toolTip(), "Output folder: " + out);
  // With a chosen folder, "Open folder" opens that folder.
  EXPECT_EQ(Opened(), out);

  // Each entry tells what became of its photo; its text stays the path the run reads.
  EXPECT_EQ(ResultOf(w, 0), DataSize(Size(out + "/a_small.jpg")));
  EXPECT_TRUE(ResultOf(w, 1).startsWith("skipped: JPEG-Fehler #")) << ResultOf(w, 1);
  EXPECT_EQ(ResultOf(w, 2), DataSize(Size(out + "/b_small.jpg")));
  EXPECT_EQ(ResultOf(w, 3), "kept");
  EXPECT_EQ(Read(out + "/c_small.jpg"), "old");
  const QStringList entries = {a, bad, b, c};
  for (int row = 0; row < 4; ++row) {
    EXPECT_EQ(w.liFiles->item(row)->text(), entries[row]);
    // The tooltip is the input path, a newline, then the result, so a row's text stays the path
    // the run reads.
    EXPECT_EQ(w.liFiles->item(row)->toolTip(), entries[row] + "\n" + ResultOf(w, row));
  }
}

TEST_F(RunSummaryTest, NextToThePhotosTheFirstOutputsFolderOpens) {
  Folder("first");
  Folder("second");
  Folder("album");
  Folder("empty");
  const QString bad = Broken("first/bad.jpg");  // skipped: no output of it
  const QString p = Photo("second/p.jpg");
  const QString q = Photo("album/q.jpg");
  const QString r = Photo("album/r.jpg");
  Broken("album/s.jpg");
  // Two files, a folder pattern with photos, a folder pattern of an empty folder and a path that
  // does not exist.
  const QStringList entries = {bad, p, FolderPattern(dir.filePath("album")),
                               FolderPattern(dir.filePath("empty")), dir.filePath("gone.jpg")};
  w.AddInputEntries(entries);
  w.UpdateControls();
  Run();

  ASSERT_TRUE(w.RunSummary->isVisible());
  EXPECT_EQ(w.RunSummary->lbWhere->toolTip(), "Output: next to the photos");
  // The broken photo wrote nothing, so the first output is p's, in "second".
  EXPECT_EQ(Opened(), dir.filePath("second")) << "where the first output was written";
  const TRunTotals& t = w.RunSummary->Totals();
  // Three written (p, q, r) and two skipped (first/bad.jpg and album/s.jpg).
  EXPECT_EQ(t.written, 3);
  EXPECT_EQ(t.skipped, 2);
  EXPECT_EQ(t.bytesBefore, Size(p) + Size(q) + Size(r));
  EXPECT_EQ(t.bytesAfter, Size(dir.filePath("second/p_small.jpg")) +
                              Size(dir.filePath("album/q_small.jpg")) +
                              Size(dir.filePath("album/r_small.jpg")));

  EXPECT_TRUE(ResultOf(w, 0).startsWith("skipped: ")) << ResultOf(w, 0);
  EXPECT_EQ(ResultOf(w, 1), DataSize(Size(dir.filePath("second/p_small.jpg"))));
  EXPECT_EQ(ResultOf(w, 2), "2 photos written, 1 skipped") << "a folder sums up its photos";
  EXPECT_EQ(ResultOf(w, 3), "no photos");
  // A missing path and an empty folder each get a result of their own rather than none.
  EXPECT_EQ(ResultOf(w, 4), "not found");
  for (int row = 0; row < entries.size(); ++row) {
    EXPECT_EQ(w.liFiles->item(row)->text(), entries[row]);
  }
}

// Nothing is written when the one photo is broken, so there is no folder to open: the button is
// disabled and a click opens nothing.
TEST_F(RunSummaryTest, NoFolderToOpenWhenNothingWasWrittenNextToThePhotos) {
  w.AddInputFile(Broken("bad.jpg"));
  w.UpdateControls();
  Run();
  ASSERT_TRUE(w.RunSummary->isVisible());
  EXPECT_EQ(w.RunSummary->lbSummary->text(), "0 photos written, 1 skipped");
  EXPECT_FALSE(w.RunSummary->btOpenFolder->isEnabled());
  EXPECT_EQ(Opened(), "(nothing opened)");
}

TEST_F(RunSummaryTest, ACancelledRunTellsWhatItWrote) {
  for (int i = 1; i <= 5; ++i) w.AddInputFile(Photo(QStringLiteral("p%1.jpg").arg(i)));
  w.UpdateControls();
  onStatus = [&](const QString& line) {
    // btRun acts as Cancel while a run is going.
    if (line == "Loading image p2.jpg") w.btRun->click();  // "Cancel" during the run
  };
  Run();
  ASSERT_TRUE(w.RunSummary->isVisible());
  const QStringList written = QDir(dir.path()).entryList({"*_small.jpg"}, QDir::Files);
  // The cancel comes while p2 loads, yet p2 is finished; only p3 to p5 are never started.
  EXPECT_EQ(written, (QStringList{"p1_small.jpg", "p2_small.jpg"}));
  const int64_t after = Size(dir.filePath("p1_small.jpg")) + Size(dir.filePath("p2_small.jpg"));
  const int64_t before = Size(dir.filePath("p1.jpg")) + Size(dir.filePath("p2.jpg"));
  EXPECT_EQ(w.RunSummary->lbSummary->text(),
            "Cancelled: 2 photos written · " + SizeChange(before, after));
  EXPECT_TRUE(w.RunSummary->Totals().cancelled);
  EXPECT_EQ(ResultOf(w, 1), DataSize(Size(dir.filePath("p2_small.jpg"))));
  for (int row = 2; row < 5; ++row) {
    // Entries the run never reached keep no result at all, not an empty one.
    EXPECT_FALSE(w.liFiles->item(row)->data(kResultRole).isValid()) << "never reached: " << row;
  }
}

TEST_F(RunSummaryTest, AListChangedDuringTheRunShowsNoResults) {
  w.AddInputFile(Photo("a.jpg"));
  const QString b = Photo("b.jpg");
  w.AddInputFile(b);
  w.UpdateControls();
  onStatus = [&](const QString& line) {
    // The window answers while a photo is made: an entry can be removed or dropped meanwhile.
    if (line == "Loading image a.jpg") {
      w.liFiles->item(0)->setSelected(true);
      // Removes a.jpg's entry while a.jpg itself is being made.
      QTest::keyClick(w.liFiles, Qt::Key_Delete);
    }
  };
  Run();
  ASSERT_EQ(w.liFiles->count(), 1);
  ASSERT_EQ(w.liFiles->item(0)->text(), b);
  EXPECT_TRUE(w.RunSummary->isVisible()) << "what the run did is still true";
  // Both photos still count as written, because the run works on the list it started with.
  EXPECT_EQ(w.RunSummary->Totals().written, 2);
  // b.jpg moved up to row 0, and it must not show a result.
  EXPECT_FALSE(w.liFiles->item(0)->data(kResultRole).isValid()) << "not a.jpg's result on b.jpg";
}

TEST_F(RunSummaryTest, ARunEndedByAnErrorNamesTheFailedPhoto) {
  // Without skipping, the broken photo ends the run.
  w.cbSkipErrors->setChecked(false);
  const QString a = Photo("a.jpg");
  w.AddInputFile(a);
  w.AddInputFile(Broken("bad.jpg"));
  w.AddInputFile(Photo("later.jpg"));
  w.UpdateControls();
  Run();
  ASSERT_EQ(dialogs.boxes.size(), 1u) << "the error is still shown";
  ASSERT_TRUE(w.RunSummary->isVisible());
  // The singular "1 photo written" is used for one photo.
  EXPECT_EQ(w.RunSummary->lbSummary->text(),
            "Ended by an error: 1 photo written, 1 failed · " +
                SizeChange(Size(a), Size(dir.filePath("a_small.jpg"))));
  EXPECT_EQ(w.RunSummary->Totals().failed, 1);
  EXPECT_TRUE(ResultOf(w, 1).startsWith("failed: JPEG-Fehler #")) << ResultOf(w, 1);
  EXPECT_FALSE(w.liFiles->item(2)->data(kResultRole).isValid());
  // No output exists for the photo after the failure, so the run did not go on past it.
  EXPECT_FALSE(QFileInfo::exists(dir.filePath("later_small.jpg")));
  // The folder of the one output written, next to a.jpg.
  EXPECT_EQ(Opened(), dir.path());
}

TEST_F(RunSummaryTest, TheListOrASettingChangedClearsTheSummaryAndTheResults) {
  const QString photo = Photo("p.jpg");
  const QString album = Folder("album");
  Photo("album/q.jpg");
  // dialogs.folder is the folder the chooser returns when "an output folder chosen" clicks
  // btOutputPath.
  dialogs.folder = Folder("chosen");
  struct Case {
    const char* name;
    std::function<void()> change;
    bool clears;
  };
  // Selecting, clicking or refreshing leaves the summary alone; any change to the list or to a
  // setting clears it.
  const std::vector<Case> cases = {
      {"an entry selected", [&] { w.liFiles->item(0)->setSelected(true); }, false},
      {"an entry clicked", [&] { w.liFilesClick(); }, false},
      {"the controls refreshed", [&] { w.UpdateControls(); }, false},
      {"a photo added", [&] { w.AddInputFile(Photo("new.jpg")); }, true},
      {"the selected entry removed",
       [&] {
         w.liFiles->item(1)->setSelected(true);
         w.btClear->click();
       },
       true},
      {"Delete pressed",
       [&] {
         w.liFiles->item(0)->setSelected(true);
         QTest::keyClick(w.liFiles, Qt::Key_Delete);
       },
       true},
      {"the list cleared", [&] { w.btClear->click(); }, true},
      {"the width limit", [&] { w.cbWidth->toggle(); }, true},
      {"the height", [&] { w.edHeight->setText("500"); }, true},
      {"the quality slider", [&] { w.tbQuality->setValue(50); }, true},
      {"the quality edit", [&] { w.edQuality->setText("77"); }, true},
      {"the size limit", [&] { w.cbFilesize->toggle(); }, true},
      {"the size", [&] { w.edFilesize->setText("250"); }, true},
      {"progressive", [&] { w.cbProgressive->toggle(); }, true},
      {"upright", [&] { w.cbAutorotate->toggle(); }, true},
      {"colour profile", [&] { w.cbKeepIcc->toggle(); }, true},
      {"photo information", [&] { w.cbKeepExif->toggle(); }, true},
      {"location", [&] { w.cbKeepGps->toggle(); }, true},
      {"sub-folders", [&] { w.cbSubfolders->toggle(); }, true},
      {"skip unreadable photos", [&] { w.cbSkipErrors->toggle(); }, true},
      {"file date", [&] { w.cbKeepDate->toggle(); }, true},
      {"an output folder chosen", [&] { w.btOutputPath->click(); }, true},
      {"next to the photos again", [&] { w.btSameInput->click(); }, true},
      {"the addition in front", [&] { w.rgPrefix->setChecked(true); }, true},
      {"the addition", [&] { w.edAddExt->setText("web"); }, true},
      {"the addition switched off",
       [&] {
         w.edOutputPath->setEnabled(true);
         w.cbAddExtension->setChecked(false);
       },
       true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // The album's outputs of the run before would be photos of this one.
    for (const QString& name : QDir(album).entryList(QDir::Files)) {
      if (name != "q.jpg") QFile::remove(album + "/" + name);
    }
    const QStringList entries = {photo, FolderPattern(album)};
    w.liFiles->clear();
    // The list is rebuilt for each case, so the rows are the photo at row 0 and the album at row
    // 1.
    w.AddInputEntries(entries);
    w.UpdateControls();
    // Tooltips before the run, keyed by entry text, so a clearing change can be shown to restore
    // them.
    std::map<QString, QVariant> toolTips;
    for (int row = 0; row < w.liFiles->count(); ++row) {
      toolTips[w.liFiles->item(row)->text()] = w.liFiles->item(row)->data(Qt::ToolTipRole);
    }
    // p_small.jpg from the previous case is still beside p.jpg; Yes to all replaces it instead of
    // keeping it.
    dialogs.answers = {mbYesToAll};
    Run();
    ASSERT_TRUE(w.RunSummary->isVisible());
    ASSERT_FALSE(ResultOf(w, 0).isEmpty());
    ASSERT_EQ(ResultOf(w, 1), "1 photo written");

    c.change();
    EXPECT_EQ(w.RunSummary->isVisible(), !c.clears);
    for (int row = 0; row < w.liFiles->count(); ++row) {
      const QListWidgetItem* item = w.liFiles->item(row);
      EXPECT_EQ(item->data(kResultRole).toString().isEmpty(), c.clears) << row;
      const auto before = toolTips.find(item->text());
      // An entry that the change added has no tooltip from before the run and is not compared.
      if (c.clears && before != toolTips.end()) {
        EXPECT_EQ(item->data(Qt::ToolTipRole), before->second) << "as before the run: " << row;
      }
    }
  }
}

TEST(RunSummary, ExpandedEntryByEntryTheFilesAreThoseOfTheWholeList) {
  QTemporaryDir dir;
  const auto photo = [&](const QString& name) {
    QDir().mkpath(QFileInfo(dir.filePath(name)).path());
    Write(dir.filePath(name), "x");
    return dir.filePath(name);
  };
  photo("a/one.jpg");
  photo("a/two.HEIC");
  photo("a/b/three.jpg");
  photo("a/b/c/four.jpeg");
  photo("a/.hidden.jpg");
  photo("a/out/old_small.jpg");
  photo("d/five.jpg");
  // A link inside a/b pointing back up at a, making a loop in the folder tree.
  QFile::link(dir.filePath("a"), dir.filePath("a/b/up"));
  const QStringList entries = {FolderPattern(dir.filePath("a")),    dir.filePath("a/one.jpg"),
                               FolderPattern(dir.filePath("a/b")),  dir.filePath("missing.jpg"),
                               FolderPattern(dir.filePath("none")), dir.filePath("d/five.jpg"),
                               FolderPattern(dir.filePath("d"))};
  for (const bool subfolders : {false, true}) {
    SCOPED_TRACE(subfolders ? "with sub-folders" : "without sub-folders");
    const QString out = dir.filePath("a/out");
    // a/out is passed as the output folder and holds old_small.jpg.
    const TEntryFiles run = ExpandByEntry(entries, subfolders, out);
    // Expanding entry by entry must yield the same files, in the same order, as expanding the
    // whole list at once.
    EXPECT_EQ(run.files, ExpandEntries(entries, subfolders, out));
    // rows runs parallel to files: rows[i] is the index of the entry that produced files[i].
    ASSERT_EQ(run.rows.size(), run.files.size());
    std::vector<int> files(entries.size(), 0);
    for (size_t i = 0; i < run.files.size(); ++i) {
      const QString& entry = entries[run.rows[i]];
      const QString folder = PatternFolder(entry);
      // PatternFolder gives "" for a plain file entry, and such an entry must expand to its own
      // path.
      if (folder.isEmpty()) {
        EXPECT_EQ(run.files[i].path, entry);
      } else {
        // A file found through a folder pattern starts with that folder followed by its subfolder
        // part.
        EXPECT_EQ(run.files[i].path.left(folder.size() + run.files[i].subfolder.size()),
                  folder + run.files[i].subfolder);
      }
      // files[k] counts how many files entry k produced; the expected counts for each entry are
      // compared below.
      ++files[run.rows[i]];
      if (i > 0) {
        EXPECT_LE(run.rows[i - 1], run.rows[i]) << "in list order";
      }
    }
    // a/b's link back up to a is walked from a/b, not from a, which has been there.
    EXPECT_EQ(files, (std::vector<int>{subfolders ? 4 : 2, 1, subfolders ? 4 : 1, 0, 0, 1, 1}));
  }
}
