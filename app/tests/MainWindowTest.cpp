// SPDX-License-Identifier: GPL-3.0-or-later
#include "GnuGettext.h"
#include "Image32.h"
#include "MainWindow.h"
#include "Mnemonics.h"
#include "QtPrinters.h"
#include "StatusWindow.h"
#include "TestInstallation.h"
#include "WindowTranslation.h"

#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMenu>
#include <QMimeData>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QTemporaryDir>
#include <QTest>
#include <QTimer>
#include <QUrl>

#include <functional>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// A shown main window with the keyboard focus, in a localization of its own.
class MainWindowTest : public testing::Test {
 protected:
  // The window is shown and active because the edits' exit handlers and the focus checks need
  // keyboard focus inside it.
  MainWindowTest() : env_({{"LANG", "C"}}), l10n_(install_.Executable(), install_.Table()) {
    w.show();
    w.activateWindow();
    EXPECT_TRUE(QTest::qWaitForWindowActive(&w));
  }

  // Types text into an edit that has the focus, then moves the focus away.
  void TypeAndLeave(QLineEdit* edit, const QString& text) {
    // Select-all then Delete empties the edit before typing, so the typed text replaces the old
    // value.
    edit->setFocus();
    edit->selectAll();
    QTest::keyClick(edit, Qt::Key_Delete);
    QTest::keyClicks(edit, text);
    // Moving the focus to another control of the same window is what runs the edit's exit handler.
    w.cbProgressive->setFocus();
    QApplication::processEvents();
  }

  Installation install_;
  Environment env_;
  TLocalization l10n_;
  RecordingDialogs dialogs;
  QTemporaryDir dir_;
  TfrmMain w{dir_.filePath("Lumvale.ini")};
};

}  // namespace

// Controls are found by object name. StripMnemonic removes accelerator markers before captions are
// compared.
TEST_F(MainWindowTest, ControlsAreNamedAndCaptioned) {
  const struct {
    const char* name;
    const char* text;
  } buttons[] = {{"btOpen", "Select Images"},        {"btFolder", "Select Folder"},
                 {"btSameInput", "Same as input"},   {"btOutputPath", "Select Folder"},
                 {"btSaveProfile", "Save settings"}, {"btRun", "Run"}};
  for (const auto& b : buttons) {
    auto* button = w.findChild<QPushButton*>(b.name);
    ASSERT_NE(button, nullptr) << b.name;
    EXPECT_EQ(StripMnemonic(button->text()), b.text);
  }
  EXPECT_EQ(w.windowTitle(), "Lumvale - Image Resizer Software");
  EXPECT_TRUE(w.btRun->font().bold());
  EXPECT_EQ(w.findChild<QAction*>("miExit")->shortcut(), QKeySequence(Qt::ALT | Qt::Key_F4));
  EXPECT_EQ(StripMnemonic(w.findChild<QMenu*>("miProfiles")->title()), "Profiles");
  EXPECT_EQ(StripMnemonic(w.findChild<QAction*>("miCreateSendTo")->text()),
            "Create \"Send to\" for the current profile");
  EXPECT_EQ(StripMnemonic(w.findChild<QAction*>("miDeleteProfile")->text()), "Delete profile");
  EXPECT_EQ(w.tbQuality->value(), 90);
  EXPECT_EQ(w.edQuality->text(), "90");
  EXPECT_TRUE(w.rgSufix->isChecked());
  // The one-shot start-up timer is set to 1 ms.
  EXPECT_EQ(w.Timer->interval(), 1);
  EXPECT_NE(FindMarker(&w), nullptr) << "the window translated itself";
}

TEST_F(MainWindowTest, QualityEditAndTrackBarStayCoupled) {
  // Out-of-range input is clamped when the edit is left: 150 becomes 100, and 0, letters or
  // nothing become 1.
  TypeAndLeave(w.edQuality, "150");
  EXPECT_EQ(w.edQuality->text(), "100");
  EXPECT_EQ(w.tbQuality->value(), 100);
  for (const char* text : {"0", "abc", ""}) {
    TypeAndLeave(w.edQuality, text);
    EXPECT_EQ(w.edQuality->text(), "1") << text;
    EXPECT_EQ(w.tbQuality->value(), 1) << text;
  }
  TypeAndLeave(w.edQuality, "55");
  EXPECT_EQ(w.tbQuality->value(), 55) << "every keystroke moves the track bar";
  w.tbQuality->setFocus();
  // Home moves the track bar to its lower end, and the edit follows it.
  QTest::keyClick(w.tbQuality, Qt::Key_Home);  // dragged to the left end
  EXPECT_EQ(w.edQuality->text(), "1");
  EXPECT_EQ(w.tbQuality->value(), 1) << "settles at 1";
}

TEST_F(MainWindowTest, DimensionEditsAreCorrectedWhenLeft) {
  w.cbWidth->setChecked(true);
  // Leaving the edit drops the minus sign, and the box stays checked.
  TypeAndLeave(w.edWidth, "-640");
  EXPECT_EQ(w.edWidth->text(), "640");
  EXPECT_TRUE(w.cbWidth->isChecked());

  w.cbHeight->setChecked(true);
  EXPECT_TRUE(w.edHeight->isEnabled());
  // An empty height becomes 0, which unchecks the height box and disables both its edit and its
  // pixel label.
  TypeAndLeave(w.edHeight, "");
  EXPECT_EQ(w.edHeight->text(), "0");
  EXPECT_FALSE(w.cbHeight->isChecked());
  EXPECT_FALSE(w.edHeight->isEnabled());
  EXPECT_FALSE(w.lbHeightPx->isEnabled());

  w.cbFilesize->setChecked(true);
  // 0 is left as typed in the file-size edit and the box stays checked.
  TypeAndLeave(w.edFilesize, "0");
  EXPECT_EQ(w.edFilesize->text(), "0");
  EXPECT_TRUE(w.cbFilesize->isChecked()) << "a file size of 0 is left to the run";
}

TEST_F(MainWindowTest, NameAdditionAndItsExample) {
  // Outputs go next to the inputs: the addition is forced on.
  EXPECT_FALSE(w.edOutputPath->isEnabled());
  // In same-as-input mode the disabled edit shows a placeholder text instead of a path.
  EXPECT_EQ(w.edOutputPath->text(), "<same as input>");
  EXPECT_TRUE(w.cbAddExtension->isChecked());
  EXPECT_FALSE(w.cbAddExtension->isEnabled());
  // An empty addition is refused with a box, and the edit goes back to "small".
  TypeAndLeave(w.edAddExt, "");
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Empty string is not allowed!");
  EXPECT_EQ(dialogs.boxes[0].caption, "Lumvale");
  EXPECT_EQ(w.edAddExt->text(), "small");
  EXPECT_EQ(w.lbPrefixExample->text(), "Example: DCSF1234_small.jpg");
  w.edAddExt->setFocus();
  // A single keystroke updates the example, with no need to leave the edit.
  QTest::keyClicks(w.edAddExt, "x");
  EXPECT_EQ(w.lbPrefixExample->text(), "Example: DCSF1234_smallx.jpg") << "every keystroke";
  w.rgPrefix->setChecked(true);
  EXPECT_EQ(w.lbPrefixExample->text(), "Example: smallx_DCSF1234.jpg");

  // A chosen folder frees the box; unchecked, the example has no addition.
  w.edOutputPath->setEnabled(true);
  // An enabled output edit with a path, followed by UpdateControls, switches to the chosen-folder
  // mode.
  w.edOutputPath->setText("/tmp");
  w.UpdateControls();
  EXPECT_TRUE(w.cbAddExtension->isEnabled());
  // Unchecking the addition disables its edit and the suffix and prefix choice, and drops it from
  // the example.
  w.cbAddExtension->setChecked(false);
  EXPECT_EQ(w.lbPrefixExample->text(), "Example: DCSF1234.jpg");
  EXPECT_FALSE(w.edAddExt->isEnabled());
  EXPECT_FALSE(w.rgSufix->isEnabled());
  // Back to the same-as-input mode: checked and disabled again.
  w.edOutputPath->setEnabled(false);
  w.UpdateControls();
  EXPECT_TRUE(w.cbAddExtension->isChecked());
  EXPECT_FALSE(w.cbAddExtension->isEnabled());
}

TEST_F(MainWindowTest, ExitHandlersRunOnlyWhenTheFocusMovesWithinTheWindow) {
  // Another application's window taking the focus, and a menu opened: the empty addition is
  // left alone, nothing is asked.
  w.edAddExt->setFocus();
  // The addition is emptied but the edit is not left inside the window, so no check should run
  // yet.
  w.edAddExt->clear();
  QWidget other;
  other.show();
  other.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&other));
  EXPECT_FALSE(w.edAddExt->hasFocus());
  w.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
  EXPECT_TRUE(w.edAddExt->hasFocus()) << "the focus comes back to the edit";
  // Opening and closing the File menu moves the focus away and back without running the exit
  // handler.
  w.miFile->popup(w.mapToGlobal(QPoint(10, 10)));
  ASSERT_TRUE(QTest::qWaitForWindowExposed(w.miFile));
  w.miFile->close();
  QApplication::processEvents();
  EXPECT_TRUE(dialogs.boxes.empty()) << dialogs.boxes.front().text;
  EXPECT_EQ(w.edAddExt->text(), "");

  // Tab to the next control of the window commits it.
  w.edAddExt->setFocus();
  // Tab moves the focus to the next control of the window, so the empty addition is refused and
  // reset.
  QTest::keyClick(w.edAddExt, Qt::Key_Tab);
  ASSERT_EQ(dialogs.boxes.size(), 1u);
  EXPECT_EQ(dialogs.boxes[0].text, "Empty string is not allowed!");
  EXPECT_EQ(w.edAddExt->text(), "small");

  // Closing the window, saving a profile or starting a run with an edit focused commits it
  // first.
  struct Case {
    const char* what;
    QLineEdit* edit;
    const char* typed;
    const char* committed;
    std::function<void()> act;
  };
  // Each act commits the focused edit first: 500 clamps to 100, and the minus signs of -1024 and
  // -480 are dropped.
  const Case cases[] = {
      {"close", w.edQuality, "500", "100", [&] { w.close(); }},
      {"save", w.edWidth, "-1024", "1024", [&] { w.SaveProfile("default"); }},
      {"run", w.edHeight, "-480", "480", [&] { w.btRunClick(); }},
  };
  // Both boxes are checked so the width and height edits are enabled and can take the focus.
  w.cbWidth->setChecked(true);
  w.cbHeight->setChecked(true);
  for (const Case& c : cases) {
    // The window is shown again on each pass because the close case hides it.
    w.show();
    w.activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(&w));
    c.edit->setFocus();
    c.edit->setText(c.typed);
    c.act();
    EXPECT_EQ(c.edit->text(), c.committed) << c.what;
  }
}

TEST_F(MainWindowTest, SettingEditsRefuseDroppedFiles) {
  // A file manager's drag carries the files' addresses as URLs and as text. Qt offers the drag
  // to the widget under the cursor and then to its parents; the drop goes to the one that took
  // the drag, in its own coordinates.
  const auto dropOn = [&](QLineEdit* edit, const QMimeData& data) {
    // The enter event is sent to the edit at its centre; if nothing accepts it, no drop is sent.
    QDragEnterEvent enter(edit->rect().center(), Qt::CopyAction, &data, Qt::LeftButton,
                          Qt::NoModifier);
    QApplication::sendEvent(edit, &enter);
    if (!enter.isAccepted()) return;
    // If the accepted enter's position is no longer the edit's own centre, the drop position is
    // given in the window's coordinates instead.
    const bool edit_took_it = enter.position().toPoint() == edit->rect().center();
    const QPoint at = edit_took_it ? edit->rect().center() : edit->mapTo(&w, edit->rect().center());
    QDropEvent drop(QPointF(at), Qt::CopyAction, &data, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(edit, &drop);
  };
  QMimeData files;
  files.setUrls({QUrl::fromLocalFile("/tmp/x.jpg")});
  files.setText("file:///tmp/x.jpg");
  // Every settings edit must keep its text, and the file list must gain nothing from the drop.
  for (QLineEdit* edit : {w.edWidth, w.edHeight, w.edQuality, w.edFilesize, w.edAddExt}) {
    const QString before = edit->text();
    dropOn(edit, files);
    EXPECT_EQ(edit->text(), before) << edit->objectName().toStdString();
  }
  EXPECT_EQ(w.liFiles->count(), 0) << "the settings column is no input area";

  // Plain text is still taken.
  QMimeData text;
  // Text without URLs is accepted by the addition edit.
  text.setText("web");
  w.edAddExt->clear();
  dropOn(w.edAddExt, text);
  EXPECT_EQ(w.edAddExt->text(), "web");
}

TEST_F(MainWindowTest, RunAndClearFollowTheList) {
  EXPECT_FALSE(w.btRun->isEnabled());
  EXPECT_FALSE(w.btClear->isEnabled());
  // Items are added straight to the list, so UpdateControls must be called to refresh the buttons.
  for (const char* f : {"/a.jpg", "/b.jpg", "/c.jpg"}) w.liFiles->addItem(f);
  w.UpdateControls();
  EXPECT_TRUE(w.btRun->isEnabled());
  EXPECT_EQ(StripMnemonic(w.btClear->text()), "Remove all");
  // The Clear caption follows the selection: with some items selected it removes those, and with
  // all or none selected it removes all.
  w.liFiles->item(1)->setSelected(true);
  EXPECT_EQ(StripMnemonic(w.btClear->text()), "Remove selected");
  w.liFiles->selectAll();
  EXPECT_EQ(StripMnemonic(w.btClear->text()), "Remove all");
}

TEST_F(MainWindowTest, OutputEditKeepsEqualMargins) {
  // Both margins are checked at three window widths, including one after widening and narrowing
  // again.
  for (int width : {705, 1000, 760}) {
    w.resize(width, 498);
    QApplication::processEvents();
    const int left = w.edOutputPath->x();
    // geometry().right() is x + width - 1, hence the extra 1 to get the gap.
    const int right = w.gbOutput->width() - w.edOutputPath->geometry().right() - 1;
    EXPECT_EQ(left, 12);
    EXPECT_EQ(right, 12) << "window width " << width;
  }
}

TEST_F(MainWindowTest, TimerFiresOnceAfterShow) {
  EXPECT_TRUE(w.Timer->isActive());
  // After 20 ms the 1 ms single-shot timer has fired and stopped.
  QTest::qWait(20);
  EXPECT_FALSE(w.Timer->isActive());
}

TEST_F(MainWindowTest, StatusWindowCountsFilesAndOnlyCancels) {
  // The global status window, which the progress methods below update.
  frmImagePopup = new TfrmImagePopup(w);
  frmImagePopup->show();
  EXPECT_EQ(frmImagePopup->windowTitle(), "Status");
  EXPECT_FALSE(frmImagePopup->isModal());
  EXPECT_FALSE(frmImagePopup->pg->isVisible());
  EXPECT_EQ(frmImagePopup->lbStatus->text(), "Ready");
  // Four files give 12 steps, three per file. The counter shows finished files as the step count
  // divided by three: after 3 steps 1/4, after 6 steps 2/4.
  w.InitProgress(4);
  EXPECT_EQ(frmImagePopup->lbPG->text(), "0/4");
  EXPECT_EQ(frmImagePopup->pg->maximum(), 12);
  std::vector<QString> counters;
  for (int step = 0; step < 12; ++step) {
    w.StepProgress();
    counters.push_back(frmImagePopup->lbPG->text());
  }
  EXPECT_EQ(counters[0], "0/4") << "within a file the counter keeps the last whole number";
  EXPECT_EQ(counters[2], "1/4");
  EXPECT_EQ(counters[5], "2/4");
  EXPECT_EQ(counters[11], "4/4");
  EXPECT_EQ(frmImagePopup->pg->value(), frmImagePopup->pg->maximum());
  // Only the latest status line stays shown.
  w.ShowStatus("Loading image a.jpg");
  w.ShowStatus("Done");
  EXPECT_TRUE(frmImagePopup->lbStatus->isVisible());
  EXPECT_EQ(frmImagePopup->lbStatus->text(), "Done");

  // Escape is Cancel; closing is refused.
  w.Cancelled = false;
  frmImagePopup->activateWindow();
  QTest::keyClick(frmImagePopup, Qt::Key_Escape);
  EXPECT_TRUE(w.Cancelled);
  EXPECT_TRUE(frmImagePopup->isVisible());
  EXPECT_FALSE(frmImagePopup->close());
  EXPECT_TRUE(frmImagePopup->isVisible());
  w.Cancelled = false;
  QTest::mouseClick(frmImagePopup->btCancel, Qt::LeftButton);
  EXPECT_TRUE(w.Cancelled);
  delete frmImagePopup;
  frmImagePopup = nullptr;
}

TEST_F(MainWindowTest, StatusWindowPreviewFitsThePicture) {
  TfrmImagePopup popup(w);
  TImage32& img = *popup.img;
  EXPECT_EQ(img.Bitmap().ResamplerClassName(), "TKernelResampler");
  EXPECT_EQ(img.Bitmap().CombineMode, TCombineMode::cmMerge);
  // A flat 1000 x 500 picture. The preview keeps the 2:1 aspect; a width of 341 gives a height of
  // 170.5, shown as 170.
  img.Bitmap().Resize(1000, 500);
  for (size_t i = 0; i < 1000 * 500; ++i) img.Bitmap().Bits()[i] = 0xFF336699u;
  img.Bitmap().NotifyChanged();
  EXPECT_EQ(img.PreviewSize(), QSize(341, 170));
  const QImage& preview = img.Preview();
  EXPECT_EQ(preview.size(), QSize(341, 170));
  EXPECT_EQ(preview.pixel(100, 100), 0xFF336699u) << "a flat picture stays flat";
  // Preview returns the same image object while the picture is unchanged.
  EXPECT_EQ(&img.Preview(), &preview);
  // A photo is shown through the job's scaled copy, at the size of the whole picture, which is
  // never loaded into the bitmap.
  TBitmap32 scaled;
  scaled.Resize(800, 400);
  for (size_t i = 0; i < 800 * 400; ++i) scaled.Bits()[i] = 0xFF102030u;
  // An 800 x 400 copy standing for a 4000 x 2000 photo has the same aspect, so the preview size is
  // the same.
  img.ScaledPicture(scaled, QSize(4000, 2000));
  EXPECT_EQ(img.PreviewSize(), QSize(341, 170));
  EXPECT_EQ(img.Preview().size(), QSize(341, 170));
  EXPECT_EQ(img.Preview().pixel(100, 100), 0xFF102030u);
  // A copy smaller than the preview is enlarged to it.
  TBitmap32 tiny;
  tiny.Resize(80, 40);
  for (size_t i = 0; i < 80 * 40; ++i) tiny.Bits()[i] = 0xFF405060u;
  // An 80 x 40 copy is scaled up to the full preview size.
  img.ScaledPicture(tiny, QSize(4000, 2000));
  EXPECT_EQ(img.Preview().size(), QSize(341, 170));
  EXPECT_EQ(img.Preview().pixel(200, 100), 0xFF405060u);
  // A 40 x 30 picture, smaller than the preview limit, is shown at its own size.
  img.Bitmap().Resize(40, 30);
  EXPECT_EQ(img.PreviewSize(), QSize(40, 30)) << "smaller pictures at their own size";
}
