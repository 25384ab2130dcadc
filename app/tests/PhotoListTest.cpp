// SPDX-License-Identifier: GPL-3.0-or-later
// The input list as photos, and the preview of the selected one: made in the background, the
// entries unchanged, the preview's bytes those the run writes.
#include "BatchFixture.h"
#include "FileBytes.h"
#include "InputListView.h"
#include "TerminalReport.h"
#include "Preview.h"
#include "PreviewPane.h"
#include "TestHeif.h"
#include "ThumbnailLoader.h"

#include <QCheckBox>
#include <QDir>
#include <QLabel>
#include <QSlider>
#include <QSplitter>
#include <QToolButton>

#include <functional>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Lets the window's events run until done says so, or the time is up.
bool WaitFor(const std::function<bool()>& done, int milliseconds = 20000) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() > milliseconds) return false;
    QApplication::processEvents(QEventLoop::AllEvents, 20);
    QThread::msleep(2);
  }
  return true;
}

class PhotoList : public BatchTest {
 protected:
  TInputDelegate& Delegate() { return *static_cast<TInputDelegate*>(w.liFiles->itemDelegate()); }
  void Select(int row) {
    w.liFiles->clearSelection();
    w.liFiles->item(row)->setSelected(true);
  }
};

}  // namespace

TEST_F(PhotoList, EntriesShowTheirPhotosWhatIsMadeComesLater) {
  const QString a = Photo("a.jpg", 640, 480);
  const QString b = Photo("b.jpg", 300, 500);
  Write(dir.filePath("broken.jpg"), "no photo");
  QDir().mkpath(dir.filePath("folder/deeper"));
  WriteFile(dir.filePath("folder/c.jpg"), MakeJpeg({.width = 80, .height = 60}));
  WriteFile(dir.filePath("folder/d.JPEG"), MakeJpeg({.width = 80, .height = 60}));
  WriteFile(dir.filePath("folder/deeper/e.jpg"), MakeJpeg({.width = 80, .height = 60}));
  EXPECT_EQ(static_cast<TInputList*>(w.liFiles)->hint,
            "Drop photos or folders here, or add them with the buttons below.");
  EXPECT_TRUE(w.lbInputSummary->text().isEmpty());

  w.OpenInputs({a, b, dir.filePath("broken.jpg"), dir.filePath("folder")});
  // The entries are what the run expands, as they always were.
  ASSERT_EQ(w.liFiles->count(), 4);
  EXPECT_EQ(w.liFiles->item(0)->text(), a);
  EXPECT_EQ(w.liFiles->item(3)->text(), dir.filePath("folder") + "/*.jpg");
  // Nothing was read on the window's thread: the details come when the workers are done.
  EXPECT_EQ(Delegate().Details(a), dir.path());
  EXPECT_TRUE(Delegate().Details(w.liFiles->item(3)->text()).endsWith("counting photos…"));

  EXPECT_TRUE(WaitFor([&] { return !w.lbInputSummary->text().contains("counting"); }))
      << w.lbInputSummary->text().toStdString();
  EXPECT_TRUE(WaitFor([&] { return Delegate().Details(b).contains("×"); }));
  EXPECT_EQ(Delegate().Details(a),
            dir.path() + " · 640 × 480 · " + DataSize(QFileInfo(a).size()));
  EXPECT_EQ(Delegate().Details(b),
            dir.path() + " · 300 × 500 · " + DataSize(QFileInfo(b).size()));
  EXPECT_TRUE(WaitFor([&] { return Delegate().Details(dir.filePath("broken.jpg")).contains("cannot"); }));
  const qint64 folderBytes =
      QFileInfo(dir.filePath("folder/c.jpg")).size() + QFileInfo(dir.filePath("folder/d.JPEG")).size();
  EXPECT_EQ(Delegate().Details(w.liFiles->item(3)->text()),
            dir.path() + " · 2 photos · " + DataSize(folderBytes));
  // Three files (the broken one among them) and the folder's two photos.
  const qint64 all = QFileInfo(a).size() + QFileInfo(b).size() + 8 + folderBytes;
  EXPECT_EQ(w.lbInputSummary->text(), "5 photos · " + DataSize(all));

  // With its sub-folders the folder stands for one photo more, counted again.
  w.cbSubfolders->setChecked(true);
  EXPECT_TRUE(WaitFor([&] { return w.lbInputSummary->text().startsWith("6 photos"); }))
      << w.lbInputSummary->text().toStdString();
  EXPECT_TRUE(Delegate().Details(w.liFiles->item(3)->text()).contains("3 photos with its sub-folders"));

  // A folder filled meanwhile is counted again when the list changes.
  WriteFile(dir.filePath("folder/f.jpg"), MakeJpeg({.width = 80, .height = 60}));
  w.AddInputFile(dir.filePath("folder/f.jpg"));
  EXPECT_TRUE(WaitFor([&] {
    return Delegate().Details(w.liFiles->item(3)->text()).contains("4 photos with its sub-folders");
  })) << Delegate().Details(w.liFiles->item(3)->text()).toStdString();

  w.btClear->click();
  EXPECT_TRUE(WaitFor([&] { return w.lbInputSummary->text().isEmpty(); }));
}

TEST_F(PhotoList, ThePreviewIsWhatTheRunWrites) {
  const QString a = Photo("a.jpg", 1200, 900);
  Photo("b.jpg", 64, 48);
  w.OpenInputs({a, dir.filePath("b.jpg")});
  w.cbWidth->setChecked(true);
  w.edWidth->setText("300");
  w.cbHeight->setChecked(false);
  w.cbFilesize->setChecked(true);
  w.edFilesize->setText("8");
  int shown = 0;
  QObject::connect(&w, &TfrmMain::PreviewShown, [&] { ++shown; });
  Select(0);
  // A change while the preview is made stops it: only the newest is shown.
  w.tbQuality->setValue(70);
  ASSERT_TRUE(WaitFor([&] { return shown > 0; }));
  QApplication::processEvents();
  ASSERT_TRUE(w.ShownPreview);
  EXPECT_EQ(shown, 1);
  EXPECT_EQ(w.ShownPreview->settings, w.ReadJobSettings());
  EXPECT_EQ(w.ShownPreview->settings.quality, 70);
  const std::vector<uint8_t> previewed = w.ShownPreview->bytes;
  EXPECT_EQ(w.ShownPreview->width, 300);
  EXPECT_EQ(w.ShownPreview->height, 225);
  EXPECT_EQ(w.gbPreview->View->Picture().size(), QSize(300, 225));
  EXPECT_EQ(w.gbPreview->lbPreviewNumbers->text(),
            QString("300 × 225 · quality %1 · ").arg(w.ShownPreview->quality) +
                DataSize(QFileInfo(a).size()) + " → " + DataSize(qint64(previewed.size())) +
                QString(" (−%1 %)").arg(std::lround(100.0 - 100.0 * double(previewed.size()) /
                                                               double(QFileInfo(a).size()))));
  EXPECT_LE(previewed.size(), 8u * 1024);

  // The run writes the same bytes.
  Run();
  const QByteArray written = Read(dir.filePath("a_small.jpg"));
  ASSERT_FALSE(written.isEmpty());
  EXPECT_EQ(QByteArray(reinterpret_cast<const char*>(previewed.data()), qsizetype(previewed.size())),
            written);

  // The original, on request, upright at its own size; and at 100 %.
  Select(0);
  w.gbPreview->btOriginal->click();
  EXPECT_TRUE(WaitFor([&] { return w.gbPreview->View->Picture().size() == QSize(1200, 900); }));
  w.gbPreview->btActualSize->click();
  EXPECT_TRUE(w.gbPreview->View->ActualSize());
}

TEST_F(PhotoList, APhotoThatCannotBeReadShowsTheRunsError) {
  Write(dir.filePath("bad.jpg"), "no");
  w.OpenInputs({dir.filePath("bad.jpg")});
  Select(0);
  ASSERT_TRUE(WaitFor([&] { return w.ShownPreview != nullptr; }));
  QApplication::processEvents();
  Run();
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  // The run's message box and the preview say the same, the line break as the platform writes it.
  QString said = dialogs.boxes[0].text;
  said.replace("\r\n", "\n");
  EXPECT_EQ(QString("Error while processing \"%1\":\n%2").arg(w.ShownPreview->input, w.ShownPreview->error),
            said);
  // A folder or several photos: nothing to preview; 100 % leaves the words as they are.
  w.AddInputFolder(dir.path());
  w.liFiles->selectAll();
  EXPECT_TRUE(WaitFor([&] { return w.ShownPreview == nullptr; }));
  QApplication::processEvents();
  const QString message = w.gbPreview->View->Message();
  EXPECT_FALSE(message.isEmpty());
  w.gbPreview->btActualSize->click();
  EXPECT_EQ(w.gbPreview->View->Message(), message);
}
