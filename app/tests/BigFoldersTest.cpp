// SPDX-License-Identifier: GPL-3.0-or-later
// Runs over folders as users have them: sub-folders mirrored below a chosen folder, the same
// name twice in one run, file dates kept, and unreadable photos skipped and listed.
#include "BatchFixture.h"
#include "QtPrinters.h"

#include <QCheckBox>
#include <QDateTime>
#include <QDir>
#include <QFileInfo>
#include <QListWidget>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Adds helpers on top of BatchTest's window w, temporary folder dir, scripted dialogs and recorded
// status lines. Each test builds photos under dir, lists inputs in the window, runs, and then
// checks the files written, the boxes and lists shown, and the status lines.
class BigFolders : public BatchTest {
 protected:
  // The output folder chosen, names kept as they are.
  QString ChooseOutput() {
    // The folder is made before it is chosen, because the run does not make a chosen folder that
    // is missing, as AMirroredFolderIsMadeOnlyForAPhotoWrittenIntoIt shows.
    const QString out = dir.filePath("out");
    QDir().mkpath(out);
    // The path field is enabled and filled before UpdateControls, so the controls follow a chosen
    // folder. The addition box is cleared afterwards, so a.jpg comes out as a.jpg rather than with
    // an added part.
    w.edOutputPath->setEnabled(true);
    w.edOutputPath->setText(out);
    w.UpdateControls();
    w.cbAddExtension->setChecked(false);
    return out;
  }
  // Lists every file below folder, hidden ones included, sorted by name within each folder. Paths
  // are relative and begin with a slash, for example "/x/deep/d.JPEG". Folders are only walked, so
  // an empty folder adds nothing to the list.
  QStringList Files(const QString& folder) const {
    QStringList files;
    QDir root(folder);
    // The lambda must call itself, so it is held in a std::function and captures that function by
    // reference.
    std::function<void(const QString&)> walk = [&](const QString& sub) {
      for (const QFileInfo& f :
           QDir(folder + sub)
               .entryInfoList(QDir::Files | QDir::Dirs | QDir::NoDotAndDotDot | QDir::Hidden,
                              QDir::Name)) {
        if (f.isDir()) {
          // sub always ends in '/', so folder + sub + name joins into a valid path at any depth.
          walk(sub + f.fileName() + u'/');
        } else {
          files << sub + f.fileName();
        }
      }
    };
    // Starting at "/" makes top-level files come out as "/a.jpg".
    walk("/");
    return files;
  }
  // "Run" as the user presses it: enabled since the list has entries.
  void RunList() {
    // UpdateControls runs first, so the Run button's state follows the list and the settings as
    // they are now.
    w.UpdateControls();
    Run();
  }
  // Matches whole status lines only; a line that merely contains the text does not count.
  bool Said(const QString& line) const {
    return std::find(status.begin(), status.end(), line) != status.end();
  }
};

}  // namespace

// With sub-folders on, the tree is mirrored below the chosen folder and the hidden folder is left
// out. Two more runs follow: one writes beside the inputs, and one reads only the top folder.
TEST_F(BigFolders, SubFoldersAreMirroredBelowAChosenFolder) {
  QDir(dir.path()).mkpath("photos/x/deep");
  QDir(dir.path()).mkpath("photos/y");
  QDir(dir.path()).mkpath("photos/.hidden");
  Photo("photos/a.jpg");
  // The two same.jpg photos get different sizes so that JpegSize can tell their outputs apart.
  Photo("photos/x/same.jpg", 64, 48);
  Photo("photos/y/same.jpg", 80, 60);
  // The upper-case extension survives, because names are kept as they are.
  Photo("photos/x/deep/d.JPEG");
  Photo("photos/.hidden/h.jpg");
  const QString out = ChooseOutput();
  w.cbSubfolders->setChecked(true);
  w.AddInputFolder(dir.filePath("photos"));
  RunList();
  // h.jpg is missing from the list: the walk skips .hidden. The count of 4 is a.jpg, the two
  // same.jpg files and d.JPEG.
  EXPECT_EQ(Files(out), (QStringList{"/a.jpg", "/x/deep/d.JPEG", "/x/same.jpg", "/y/same.jpg"}));
  EXPECT_TRUE(dialogs.boxes.empty()) << "two photos of one name in two folders are two outputs";
  EXPECT_EQ(JpegSize(out + "/x/same.jpg"), QSize(64, 48));
  EXPECT_EQ(JpegSize(out + "/y/same.jpg"), QSize(80, 60));
  EXPECT_TRUE(Said("Photos found: 4"));

  // Next to the inputs, each output beside its own photo.
  w.edOutputPath->setEnabled(false);
  // With the path field disabled, each output goes beside its own photo; the expected names carry
  // the _small addition.
  w.UpdateControls();
  RunList();
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("photos/x/deep/d_small.jpg")));
  EXPECT_TRUE(QFileInfo::exists(dir.filePath("photos/y/same_small.jpg")));

  // Without sub-folders, the listed folder's own photos only: a.jpg and the last run's output.
  status.clear();
  w.cbSubfolders->setChecked(false);
  // photos/a_small.jpg from the previous run is now an input, and a.jpg's output already exists.
  // No to All keeps it and answers any further question.
  dialogs.answers = {mbNoToAll};
  RunList();
  // The count of 2 is a.jpg and a_small.jpg; the photos in sub-folders are no longer read.
  EXPECT_TRUE(Said("Photos found: 2"));
}

// The output folder lies inside the listed folder, and sub-folders are walked. A second run must
// not take the first run's outputs as new photos.
TEST_F(BigFolders, AnOutputFolderInsideTheListedFolderIsNotReadBack) {
  QDir(dir.path()).mkpath("photos/x");
  Photo("photos/a.jpg");
  Photo("photos/x/b.jpg");
  const QString out = dir.filePath("photos/small");
  QDir().mkpath(out);
  w.edOutputPath->setEnabled(true);
  w.edOutputPath->setText(out);
  w.cbSubfolders->setChecked(true);
  w.AddInputFolder(dir.filePath("photos"));
  // The first run writes a_small.jpg and x/b_small.jpg into photos/small.
  RunList();
  // The second run finds those outputs existing; Yes to All replaces them without further boxes.
  dialogs.answers = {mbYesToAll};
  status.clear();
  RunList();  // again, as a user does after changing a setting
  // The count is 2, not 4: photos/small is left out of the walk.
  EXPECT_TRUE(Said("Photos found: 2"));
  // No a_small_small.jpg appears, which confirms that nothing was read back.
  EXPECT_EQ(Files(out), (QStringList{"/a_small.jpg", "/x/b_small.jpg"}));
}

TEST_F(BigFolders, AMirroredFolderIsMadeOnlyForAPhotoWrittenIntoIt) {
  QDir(dir.path()).mkpath("photos/bad");
  QDir(dir.path()).mkpath("photos/good");
  // Text bytes under a .jpg name make an unreadable photo.
  Write(dir.filePath("photos/bad/only.jpg"), "not a picture");
  Photo("photos/good/g.jpg");
  const QString out = ChooseOutput();
  w.cbSubfolders->setChecked(true);
  // With errors skipped, the bad photo goes into the list dialog instead of ending the run.
  w.cbSkipErrors->setChecked(true);
  w.AddInputFolder(dir.filePath("photos"));
  RunList();
  // good/ is mirrored because g.jpg was written into it; bad/ had nothing written.
  EXPECT_EQ(Files(out), QStringList{"/good/g.jpg"});
  EXPECT_FALSE(QFileInfo::exists(out + "/bad")) << "no empty folder left behind";
  // The single list dialog names the skipped photo.
  ASSERT_EQ(dialogs.lists.size(), 1u);

  // A chosen folder that does not exist is not made: the write fails as before.
  QDir(out).removeRecursively();
  // Cleared so that the size checks below count only the next run's list.
  dialogs.lists.clear();
  RunList();
  // The run does not make the missing chosen folder.
  EXPECT_FALSE(QFileInfo::exists(out));
  ASSERT_EQ(dialogs.lists.size(), 1u);
  // Both photos are listed: only.jpg as unreadable, and g.jpg because its write into the missing
  // folder fails.
  EXPECT_EQ(dialogs.lists[0].lines.size(), 2);
}

// Two folders listed side by side, without sub-folders, each hold same.jpg. Both map to one output
// name in a single run, so the second one triggers a question.
TEST_F(BigFolders, TheSameOutputNameTwiceInOneRunIsAsked) {
  QDir(dir.path()).mkpath("a");
  QDir(dir.path()).mkpath("b");
  Photo("a/same.jpg", 64, 48);
  Photo("b/same.jpg", 80, 60);
  const QString out = ChooseOutput();
  w.AddInputFolder(dir.filePath("a"));
  w.AddInputFolder(dir.filePath("b"));
  // A single No answers the single question, about b's photo.
  dialogs.answers = {mbNo};
  RunList();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The question names the full output path.
  EXPECT_TRUE(dialogs.boxes[0].text.contains(out + "/same.jpg"))
      << dialogs.boxes[0].text.toStdString();
  // 64×48 is the photo from a.
  EXPECT_EQ(JpegSize(out + "/same.jpg"), QSize(64, 48)) << "No keeps the first one's output";
  dialogs.answers = {mbYesToAll};
  // Removing the file leaves the in-run clash as the only question, so the one Yes to All answers
  // it.
  QFile::remove(out + "/same.jpg");
  RunList();
  // 80×60 is the photo from b, which replaced a's output.
  EXPECT_EQ(JpegSize(out + "/same.jpg"), QSize(80, 60)) << "Yes to All is the user's choice";
}

TEST_F(BigFolders, TheFileDateIsKeptOnRequest) {
  const QString in = Photo("dated.jpg");
  // The moment includes milliseconds, so the comparison shows the time is copied exactly, in UTC.
  const QDateTime then(QDate(2001, 2, 3), QTime(4, 5, 6, 789), Qt::UTC);
  {
    // The scope closes the file before the window reads it.
    QFile f(in);
    ASSERT_TRUE(f.open(QIODevice::ReadWrite));
    ASSERT_TRUE(f.setFileTime(then, QFileDevice::FileModificationTime));
  }
  const QString out = ChooseOutput();
  w.AddInputFile(in);
  RunList();
  // By default the output carries the time it was written, not the photo's.
  EXPECT_NE(QFileInfo(out + "/dated.jpg").lastModified(), then);
  w.cbKeepDate->setChecked(true);
  // Yes answers the question about replacing the previous run's output.
  dialogs.answers = {mbYes};
  RunList();
  EXPECT_EQ(QFileInfo(out + "/dated.jpg").lastModified().toUTC(), then);

  // The photo replaced by its own output (its folder chosen, its name kept): its date stays.
  w.edOutputPath->setText(dir.path());
  dialogs.answers = {mbYes};
  RunList();
  // The input is now the rewritten output, still a readable JPEG of the same size.
  EXPECT_EQ(JpegSize(in), QSize(64, 48));
  // The kept date applies to the replaced file as well.
  EXPECT_EQ(QFileInfo(in).lastModified().toUTC(), then);
}

TEST_F(BigFolders, UnreadablePhotosAreSkippedAndListed) {
  QDir(dir.path()).mkpath("five");
  Photo("five/1.jpg");
  Write(dir.filePath("five/2.jpg"), "not a picture");
  Photo("five/3.jpg");
  // A valid JPEG cut down to its first 10 bytes.
  std::vector<uint8_t> cut = MakeJpeg({.width = 64, .height = 48});
  cut.resize(10);
  WriteFile(dir.filePath("five/4.jpg"), cut);
  Photo("five/5.jpg");
  // A zero-length file gives the "is empty" message checked below.
  WriteFile(dir.filePath("five/6.jpg"), {});
  const QString out = ChooseOutput();
  w.AddInputFolder(dir.filePath("five"));

  // As before: the first unreadable photo ends the run with its error.
  RunList();
  // 1.jpg is written, then 2.jpg ends the run; the photos after it are never read.
  EXPECT_EQ(Files(out), QStringList{"/1.jpg"});
  EXPECT_EQ(w.LastBatch, TBatchOutcome::error);
  // Without skipping there is an error outcome but no list dialog.
  EXPECT_TRUE(dialogs.lists.empty());

  // The output is reset so that Files shows only the second run's writes.
  QDir(out).removeRecursively();
  QDir().mkpath(out);
  // The first run's error box is cleared, so the emptiness check below concerns the second run
  // alone.
  dialogs.boxes.clear();
  w.cbSkipErrors->setChecked(true);
  RunList();
  // The photos 1, 3 and 5 are written; 2, 4 and 6 are skipped.
  EXPECT_EQ(Files(out), (QStringList{"/1.jpg", "/3.jpg", "/5.jpg"}));
  EXPECT_EQ(w.LastBatch, TBatchOutcome::finished);
  EXPECT_TRUE(dialogs.boxes.empty()) << "no error box";
  ASSERT_EQ(dialogs.lists.size(), 1u);
  const QStringList& lines = dialogs.lists[0].lines;
  ASSERT_EQ(lines.size(), 3);
  for (int i = 0; i < 3; ++i) {
    // "246"[i] picks the characters '2', '4' and '6' in turn, so the lines are checked in input
    // order.
    const QString path = dir.filePath(QString("five/%1.jpg").arg("246"[i]));
    EXPECT_TRUE(lines[i].startsWith(path + ": ")) << lines[i].toStdString();
    // The message text must not repeat the path that starts the line.
    EXPECT_EQ(lines[i].count(path), 1) << "the path once: " << lines[i].toStdString();
  }
  EXPECT_EQ(lines[2], dir.filePath("five/6.jpg") + ": The picture file \"6.jpg\" is empty.");
  // The list dialog's text carries the count of skipped photos.
  EXPECT_TRUE(dialogs.lists[0].text.contains("(3)")) << dialogs.lists[0].text.toStdString();
  // A status line is also given per skipped photo; 4.jpg stands for them all here.
  EXPECT_TRUE(Said("Skipped: " + dir.filePath("five/4.jpg")));
}

TEST_F(BigFolders, TheMenuEntryListsWhatItIsGivenWithoutRunning) {
  const QString photo = Photo("a b.jpg");
  QDir(dir.path()).mkpath("folder");
  // The same photo appears twice; the second is dropped, leaving two entries.
  w.OpenInputs({photo, dir.filePath("folder"), photo});
  ASSERT_EQ(w.liFiles->count(), 2);
  EXPECT_EQ(w.liFiles->item(0)->text(), photo);
  // A folder is listed as a *.jpg pattern below it.
  EXPECT_EQ(w.liFiles->item(1)->text(), dir.filePath("folder") + "/*.jpg");
  EXPECT_TRUE(w.btRun->isEnabled());
  // OpenInputs only fills the list; nothing runs before Run is pressed.
  EXPECT_TRUE(status.empty()) << "nothing is processed before Run";
}
