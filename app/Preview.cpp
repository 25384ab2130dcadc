// SPDX-License-Identifier: GPL-3.0-or-later
// The preview of the selected photo: the run's own job with the settings of the moment, on a
// worker thread, made again shortly after the selection or a setting changed. A newer request
// stops the older one; what an older one brings back is dropped.
#include "GnuGettext.h"
#include "InputExpansion.h"
#include "InputListView.h"
#include "TerminalReport.h"
#include "JobSettings.h"
#include "MainWindow.h"
#include "Preview.h"
#include "PreviewPane.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QSlider>
#include <QSplitter>
#include <QThreadPool>
#include <QTimer>


namespace lumvale {

namespace {

// "1600 × 1200 · quality 78 · 2.4 MB → 186 KB (−92 %)", the sizes as the summary says them.
QString Numbers(const TPreview& p) {
  return QStringLiteral("%1 × %2 · ").arg(p.width).arg(p.height) +
         Translate("quality %1").arg(p.quality) + QStringLiteral(" · ") +
         SizeChange(p.inputBytes, int64_t(p.bytes.size()));
}

}  // namespace

void TfrmMain::ConnectPreview() {
  // One worker: a preview is one photo, and the next one stops it.
  previewPool_ = new QThreadPool(this);
  previewPool_->setMaxThreadCount(1);
  previewTimer_ = new QTimer(this);
  previewTimer_->setSingleShot(true);
  connect(previewTimer_, &QTimer::timeout, this, &TfrmMain::StartPreview);
  // A photo chosen is shown at once; a setting waits for the user to stop typing or sliding.
  connect(liFiles, &QListWidget::itemSelectionChanged, this, [this] { previewTimer_->start(0); });
  connect(tbQuality, &QSlider::valueChanged, this, &TfrmMain::SchedulePreview);
  for (QLineEdit* edit : {edWidth, edHeight, edFilesize}) {
    connect(edit, &QLineEdit::textChanged, this, &TfrmMain::SchedulePreview);
  }
  for (QCheckBox* box : {cbWidth, cbHeight, cbFilesize, cbProgressive, cbAutorotate, cbKeepIcc,
                         cbKeepExif, cbKeepGps}) {
    connect(box, &QAbstractButton::toggled, this, &TfrmMain::SchedulePreview);
  }
  // Opened again after it was closed.
  connect(spInput, &QSplitter::splitterMoved, this, &TfrmMain::SchedulePreview);
  connect(gbPreview, &TPreviewPane::OriginalWanted, this, [this] {
    if (!ShownPreview) return;
    const QString path = ShownPreview->input;
    const int generation = previewGeneration_;
    previewPool_->start([this, path, generation] {
      auto original = std::make_shared<TOriginal>(MakeOriginal(path));
      QMetaObject::invokeMethod(
          this,
          [this, original, generation] {
            if (generation == previewGeneration_) gbPreview->ShowOriginal(original->picture);
          },
          Qt::QueuedConnection);
    });
  });
  // Its first words once the window is in its language.
  previewTimer_->start(0);
}

void TfrmMain::RetranslatePreview() {
  if (ShownPreview && ShownPreview->error.isEmpty()) {
    gbPreview->lbPreviewNumbers->setText(Numbers(*ShownPreview));
  } else {
    previewPath_.clear();
    ShownPreview.reset();
    previewTimer_->start(0);
  }
}

void TfrmMain::SchedulePreview() {
  previewTimer_->start(250);
}

void TfrmMain::StartPreview() {
  const QList<QListWidgetItem*> selected = liFiles->selectedItems();
  const QString entry = selected.size() == 1 ? selected[0]->text() : QString();
  if (entry.isEmpty() || !PatternFolder(entry).isEmpty()) {
    if (previewStop_) *previewStop_ = true;
    ++previewGeneration_;
    previewPath_.clear();
    ShownPreview.reset();
    gbPreview->ShowMessage(Translate("Select one photo to see what the run makes of it."));
    return;
  }
  if (gbPreview->isHidden()) {
    // The first photo chosen opens the preview beside the list, as wide as it needs.
    gbPreview->show();
    const int total = spInput->width();
    const int wanted = std::max(gbPreview->minimumSizeHint().width(), total * 2 / 5);
    spInput->setSizes({std::max(total - wanted, 0), wanted});
  }
  // Closed by the user: nothing is made that nobody sees.
  if (spInput->sizes().value(1) == 0) return;
  const auto settings = std::make_shared<TJobSettings>(ReadJobSettings());
  if (previewPath_ == entry && previewSettings_ && *previewSettings_ == *settings) return;
  if (previewStop_) *previewStop_ = true;
  const auto stop = previewStop_ = std::make_shared<std::atomic<bool>>(false);
  const int generation = ++previewGeneration_;
  previewPath_ = entry;
  previewSettings_ = settings;
  if (!ShownPreview || ShownPreview->input != entry) {
    gbPreview->ShowMessage(Translate("Preparing the preview") + QString::fromUtf8("…"));
  } else {
    gbPreview->lbPreviewNumbers->setText(Translate("Preparing the preview") +
                                         QString::fromUtf8("…"));
  }
  previewPool_->start([this, entry, settings, stop, generation] {
    auto preview = std::make_shared<TPreview>(MakePreview(entry, *settings, *stop));
    if (stop->load()) return;
    QMetaObject::invokeMethod(
        this,
        [this, preview, generation] {
          if (generation != previewGeneration_) return;
          const bool samePhoto = ShownPreview && ShownPreview->input == preview->input;
          ShownPreview = preview;
          if (!preview->error.isEmpty()) {
            // The words the run would use for this photo.
            gbPreview->ShowMessage(Translate("Error while processing \"%1\":\n%2")
                                       .arg(preview->input, preview->error));
          } else {
            gbPreview->ShowResult(preview->result, Numbers(*preview), samePhoto);
          }
          emit PreviewShown();
        },
        Qt::QueuedConnection);
  });
}

}  // namespace lumvale
