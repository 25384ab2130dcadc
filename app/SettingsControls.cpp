// SPDX-License-Identifier: GPL-3.0-or-later
// The settings column of the main window: the quality edit coupled with its track bar, the
// corrections made when an edit is left, and UpdateControls, the one refresh of enabling rules,
// captions and the example of the output name.
#include "DialogService.h"
#include "EditToInt.h"
#include "GnuGettext.h"
#include "MainWindow.h"

#include <QAbstractButton>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>

#include <algorithm>
#include <cstdlib>

namespace lumvale {

// Wires the quality edit and the track bar to each other. Every check box goes through
// cbFilesizeClick and every naming control through edUpdate; both only call UpdateControls, so
// each change refreshes the whole column.
void TfrmMain::ConnectSettings() {
  connect(edQuality, &QLineEdit::textChanged, this, &TfrmMain::edQualityChange);
  connect(tbQuality, &QSlider::valueChanged, this, &TfrmMain::tbQualityChange);
  for (QLineEdit* edit : {edQuality, edWidth, edHeight, edFilesize, edAddExt}) {
    edit->installEventFilter(this);
  }
  for (QCheckBox* box : {cbFilesize, cbWidth, cbHeight, cbKeepExif}) {
    connect(box, &QCheckBox::toggled, this, &TfrmMain::cbFilesizeClick);
  }
  for (QAbstractButton* button :
       std::initializer_list<QAbstractButton*>{cbAddExtension, rgPrefix, rgSufix}) {
    connect(button, &QAbstractButton::toggled, this, &TfrmMain::edUpdate);
  }
  connect(edAddExt, &QLineEdit::textChanged, this, &TfrmMain::edUpdate);
  connect(liFiles, &QListWidget::itemSelectionChanged, this, &TfrmMain::UpdateControls);
  // textChanged fires only on later edits, so the bar is set here from the edit's starting text to
  // make the two agree from the start.
  tbQuality->setValue(EditToInt(edQuality->text()));
}

// Each keystroke moves the bar at once. The slider keeps the value inside its own range whatever
// the text reads; the text itself is corrected only in edQualityExit.
void TfrmMain::edQualityChange() {
  tbQuality->setValue(EditToInt(edQuality->text()));
}

// Setting the bar from the edit calls this back while the edit has focus, so the text being typed
// is left alone. When the bar is dragged, the rewritten text calls edQualityChange with the same
// value, which does not move the bar again.
void TfrmMain::tbQualityChange() {
  // While the user types in the edit, the edit is not rewritten.
  if (!edQuality->hasFocus()) {
    // A bar at 0 shows "1" in the edit.
    edQuality->setText(QString::number(std::max(tbQuality->value(), 1)));
  }
}

// The bar is set first and the edit is then copied from it, so both end on the same number in
// 1..100: "250" becomes 100, "0" becomes 1.
void TfrmMain::edQualityExit() {
  tbQuality->setValue(std::clamp(EditToInt(edQuality->text()), 1, 100));
  edQuality->setText(QString::number(tbQuality->value()));
}

// A negative size is made positive: "-640" becomes 640. A size of 0 unchecks its box, and the
// toggled signal then disables the edit through UpdateControls.
void TfrmMain::edDimExit(QLineEdit* edit) {
  // The absolute value of the smallest 32-bit number does not fit; it stands for 0 like any
  // other number out of range.
  const int32_t read = EditToInt(edit->text());
  const int32_t v = read == INT32_MIN ? 0 : std::abs(read);
  edit->setText(QString::number(v));
  if (v == 0 && edit == edWidth) cbWidth->setChecked(false);
  if (v == 0 && edit == edHeight) cbHeight->setChecked(false);
}

// An empty extension is refused with a message and replaced by the translated "small"; the example
// line is then refreshed with the new text.
void TfrmMain::edAddExtExit() {
  if (edAddExt->text().isEmpty()) {
    Dialogs().MessageBox(Translate("Empty string is not allowed!"), QApplication::applicationName(),
                         TMessageIcon::none, mbOK, mbOK);
    edAddExt->setText(Translate("small"));
  }
  UpdateControls();
}

void TfrmMain::cbFilesizeClick() {
  UpdateControls();
}

void TfrmMain::edUpdate() {
  UpdateControls();
}

// Each edit and its unit label follow their check box.
void TfrmMain::UpdateControls() {
  edWidth->setEnabled(cbWidth->isChecked());
  lbWidthPx->setEnabled(edWidth->isEnabled());
  edHeight->setEnabled(cbHeight->isChecked());
  lbHeightPx->setEnabled(edHeight->isEnabled());
  edFilesize->setEnabled(cbFilesize->isChecked());
  lbFileSizeKB->setEnabled(edFilesize->isEnabled());

  const int count = liFiles->count();
  // Run and Clear both need at least one file in the list.
  btRun->setEnabled(count > 0);
  ShowInputSummary();
  const int selected = int(liFiles->selectedItems().size());
  // A partial selection offers to remove only the selection; none or all selected offers to remove
  // all. With 3 of 5 files selected the caption reads "Remove selected", with 5 of 5 it reads
  // "Remove all".
  btClear->setText(selected > 0 && selected < count ? Translate("Remove selected")
                                                    : Translate("Remove all"));
  btClear->setEnabled(count > 0);

  // With the output path disabled, adding an extension is forced on and locked, and the path shows
  // the same-as-input caption.
  if (edOutputPath->isEnabled()) {
    cbAddExtension->setEnabled(true);
  } else {
    cbAddExtension->setChecked(true);
    cbAddExtension->setEnabled(false);
    edOutputPath->setText(Translate("<same as input>"));
  }

  // GPS can only be kept along with EXIF.
  cbKeepGps->setEnabled(cbKeepExif->isChecked());

  // The prefix/suffix choice and the extension text matter only while adding is checked.
  const bool adding = cbAddExtension->isChecked();
  rgSufix->setEnabled(adding);
  rgPrefix->setEnabled(adding);
  edAddExt->setEnabled(adding);

  // With "small" and suffix the line reads "Example: DCSF1234_small.jpg"; with prefix it reads
  // "Example: small_DCSF1234.jpg"; without adding it reads "Example: DCSF1234.jpg".
  const QString sample = Translate("DCSF1234");
  if (!adding) {
    lbPrefixExample->setText(Translate("Example: ") + sample + QStringLiteral(".jpg"));
  } else if (rgSufix->isChecked()) {
    lbPrefixExample->setText(Translate("Example:") + u' ' + sample + u'_' + edAddExt->text() +
                             QStringLiteral(".jpg"));
  } else {
    lbPrefixExample->setText(Translate("Example:") + u' ' + edAddExt->text() + u'_' + sample +
                             QStringLiteral(".jpg"));
  }
}

}  // namespace lumvale
