// SPDX-License-Identifier: GPL-3.0-or-later
#include "RunSummary.h"

#include "CommandLine.h"
#include "DialogService.h"
#include "GnuGettext.h"
#include "Job.h"
#include "ListRoles.h"
#include "TerminalReport.h"
#include "TextMarker.h"

#include <QAbstractButton>
#include <QCheckBox>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QSlider>
#include <QUrl>
#include <QVBoxLayout>

#include <algorithm>

namespace lumvale {

// Each entry is expanded alone so that every file can carry its row. For example, if entry 0 gives
// one file and entry 1 gives two, files holds three and rows is {0, 1, 1}. files and rows always
// grow together, so they have equal length.
TEntryFiles ExpandByEntry(const QStringList& entries, bool subfolders,
                          const QString& outputFolder) {
  TEntryFiles run;
  run.entries = entries;
  for (int row = 0; row < entries.size(); ++row) {
    for (TRunFile& file : ExpandEntries({entries[row]}, subfolders, outputFolder)) {
      run.files.push_back(std::move(file));
      run.rows.push_back(row);
    }
  }
  return run;
}

// The failing photo's result is appended before the error is rethrown. The results then still line
// up with the files tried, and the caller still sees the error.
void ProcessNoting(TfrmMain& main, const QString& path, const QString& folder,
                   std::vector<TPhotoResult>& results) {
  try {
    results.push_back(main.ProcessOrSkip(path, folder));
  } catch (const EJobError& e) {
    TPhotoResult failed;
    failed.status = TPhotoResult::TStatus::failed;
    failed.input = path;
    failed.output = main.LastOutput;
    failed.inputBytes = QFileInfo(path).size();
    failed.reason = e.Reason();
    results.push_back(failed);
    throw;
  }
}

// The written count is always said, even as "0 photos written"; the others appear only above zero.
// Written 1 and failed 3 read "1 photo written, 3 failed". Singular and plural are separate texts,
// so a translator gets each whole.
QString CountsText(const TRunTotals& t) {
  // German and Italian, like English, take the singular for one and the plural otherwise.
  QStringList parts;
  parts << (t.written == 1 ? Translate("1 photo written")
                           : Translate("%1 photos written").arg(t.written));
  if (t.skipped > 0) {
    parts << (t.skipped == 1 ? Translate("1 skipped") : Translate("%1 skipped").arg(t.skipped));
  }
  if (t.kept > 0) parts << (t.kept == 1 ? Translate("1 kept") : Translate("%1 kept").arg(t.kept));
  if (t.failed > 0) {
    parts << (t.failed == 1 ? Translate("1 failed") : Translate("%1 failed").arg(t.failed));
  }
  return parts.join(QStringLiteral(", "));
}

// A photo that would be written shows its size, just as a written one does. Reasons are passed
// through OneLine before they go into the text.
QString PhotoResultText(const TPhotoResult& result) {
  using S = TPhotoResult::TStatus;
  switch (result.status) {
    case S::written:
    case S::wouldWrite:
      return DataSize(result.bytes);
    case S::kept:
      return Translate("kept");
    case S::notFound:
      return Translate("not found");
    case S::skipped:
      return Translate("skipped: %1").arg(OneLine(result.reason));
    case S::failed:
      return Translate("failed: %1").arg(OneLine(result.reason));
  }
  // Reached only for a status the cases above do not list.
  return {};
}

// The frame is built hidden and appears only when Show is called.
TRunSummary::TRunSummary(TfrmMain& main, QWidget* parent) : QFrame(parent), main_(main) {
  setObjectName(QStringLiteral("RunSummary"));
  setFrameShape(QFrame::StyledPanel);
  lbSummary = new QLabel(this);
  lbSummary->setObjectName(QStringLiteral("lbSummary"));
  // Plain text, so a file or folder name in the counts is never read as markup.
  lbSummary->setTextFormat(Qt::PlainText);
  lbSummary->setWordWrap(true);
  lbSummary->setTextInteractionFlags(Qt::TextSelectableByMouse);
  lbWhere = new QLabel(this);
  lbWhere->setObjectName(QStringLiteral("lbWhere"));
  lbWhere->setTextFormat(Qt::PlainText);
  // A long folder is cut in its middle to the width there is; it never widens the column.
  lbWhere->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  btOpenFolder = new QPushButton(QString::fromUtf8(N_("Open folder")), this);
  btOpenFolder->setObjectName(QStringLiteral("btOpenFolder"));
  auto* texts = new QVBoxLayout;
  texts->setSpacing(2);
  texts->addWidget(lbSummary);
  texts->addWidget(lbWhere);
  auto* layout = new QHBoxLayout(this);
  layout->setContentsMargins(8, 4, 4, 4);
  layout->addLayout(texts, 1);
  layout->addWidget(btOpenFolder, 0, Qt::AlignVCenter);
  // Opens folder_ as a fully encoded file URL. The check covers a click while no folder is known.
  connect(btOpenFolder, &QPushButton::clicked, this, [this] {
    if (!folder_.isEmpty()) {
      Dialogs().OpenUrl(QUrl::fromLocalFile(folder_).toString(QUrl::FullyEncoded));
    }
  });
  hide();
}

// Connects Clear to each change of the list and of every output setting, once. watching_ keeps
// later calls to Show from connecting again, which would run Clear several times per change.
void TRunSummary::Watch() {
  if (watching_) return;
  watching_ = true;
  // What "Run" would make changes with the list and with every setting; the controls exist
  // only once the window is built, and matter only once something is shown.
  const auto clear = [this] { Clear(); };
  const QAbstractItemModel* model = main_.liFiles->model();
  connect(model, &QAbstractItemModel::rowsInserted, this, clear);
  connect(model, &QAbstractItemModel::rowsRemoved, this, clear);
  connect(model, &QAbstractItemModel::rowsMoved, this, clear);
  connect(model, &QAbstractItemModel::modelReset, this, clear);
  connect(model, &QAbstractItemModel::layoutChanged, this, clear);
  TfrmMain& w = main_;
  for (QAbstractButton* button : std::initializer_list<QAbstractButton*>{
           w.cbWidth, w.cbHeight, w.cbFilesize, w.cbProgressive, w.cbAutorotate, w.cbKeepIcc,
           w.cbKeepExif, w.cbKeepGps, w.cbSubfolders, w.cbSkipErrors, w.cbKeepDate,
           w.cbAddExtension, w.rgPrefix, w.rgSufix}) {
    connect(button, &QAbstractButton::toggled, this, clear);
  }
  for (QLineEdit* edit :
       {w.edWidth, w.edHeight, w.edQuality, w.edFilesize, w.edAddExt, w.edOutputPath}) {
    connect(edit, &QLineEdit::textChanged, this, clear);
  }
  connect(w.tbQuality, &QSlider::valueChanged, this, clear);
}

// totals_ is rebuilt from results alone, so photos counts the photos whose turn came, not those
// found. A cancelled run with 3 of 10 written reads "Cancelled: 3 photos written · " followed by
// the size change.
void TRunSummary::Show(TBatchOutcome outcome, const std::vector<TPhotoResult>& results,
                       const QString& chosenFolder, double seconds) {
  Watch();
  totals_ = {};
  totals_.photos = int(results.size());
  for (const TPhotoResult& result : results) totals_.Add(result);
  totals_.cancelled = outcome == TBatchOutcome::cancelled;
  totals_.seconds = seconds;

  QString text = CountsText(totals_);
  if (totals_.written > 0) {
    text += QString::fromUtf8(" · ") + SizeChange(totals_.bytesBefore, totals_.bytesAfter);
  }
  if (outcome == TBatchOutcome::cancelled) text = Translate("Cancelled: %1").arg(text);
  if (outcome == TBatchOutcome::error) text = Translate("Ended by an error: %1").arg(text);
  lbSummary->setText(text);

  // Cleared first so that an earlier run's folder never outlives it. A chosen folder is named
  // either way, but it becomes openable only when it exists as a directory.
  folder_.clear();
  if (!chosenFolder.isEmpty()) {
    where_ = Translate("Output folder: %1").arg(chosenFolder);
    if (QFileInfo(chosenFolder).isDir()) folder_ = QFileInfo(chosenFolder).absoluteFilePath();
  } else {
    where_ = Translate("Output: next to the photos");
    // The outputs lie in as many folders as their photos: the first one's is where to look.
    for (const TPhotoResult& result : results) {
      const bool there = result.status == TPhotoResult::TStatus::written ||
                         result.status == TPhotoResult::TStatus::kept;
      if (there && !result.output.isEmpty()) {
        folder_ = QFileInfo(result.output).absolutePath();
        break;
      }
    }
  }
  lbWhere->setToolTip(where_);
  // lbWhere shows where_ elided, and the tooltip keeps the full text.
  FitWhere();
  btOpenFolder->setEnabled(!folder_.isEmpty());
  btOpenFolder->setToolTip(folder_);
  show();
}

// Clear runs first and also hides the frame, so a caller marks the entries before calling Show,
// not after.
void TRunSummary::MarkEntries(const TEntryFiles& run, const std::vector<TPhotoResult>& results) {
  Clear();
  QListWidget* list = main_.liFiles;
  const int count = list->count();
  // Entries removed or added while the run went on would get another entry's result.
  if (count != run.entries.size()) return;
  for (int row = 0; row < count; ++row) {
    if (list->item(row)->text() != run.entries[row]) return;
  }
  // For each row: how many files it gave, the totals of those that have a result, and the last
  // such result.
  const auto rows = static_cast<size_t>(count);
  std::vector<int> files(rows, 0);
  std::vector<TRunTotals> totals(rows);
  std::vector<const TPhotoResult*> last(rows, nullptr);
  for (size_t i = 0; i < run.files.size(); ++i) {
    const int row = run.rows[i];
    if (row < 0 || row >= count) continue;
    ++files[size_t(row)];
    // results is shorter than files when the run ended early. Files past its end still count for
    // their row but add no result.
    if (i < results.size()) {
      totals[size_t(row)].Add(results[i]);
      last[size_t(row)] = &results[i];
    }
  }
  for (int row = 0; row < count; ++row) {
    const QString entry = list->item(row)->text();
    const bool folder = !PatternFolder(entry).isEmpty();
    // An entry that gave no file says "no photos" when it is a folder, "not found" when it is
    // missing, and nothing when it is an existing file. An entry with results shows counts when it
    // is a folder and its last photo's result otherwise, so a folder with 2 written and 1 skipped
    // reads "2 photos written, 1 skipped".
    if (files[size_t(row)] == 0) {
      // Nothing was there at the run's start; a hidden file stands for nothing either.
      if (folder) {
        MarkEntry(row, Translate("no photos"));
      } else if (!QFileInfo::exists(entry)) {
        MarkEntry(row, Translate("not found"));
      }
    } else if (last[size_t(row)]) {
      // An entry whose turn never came (a cancelled run's) shows nothing.
      MarkEntry(row,
                folder ? CountsText(totals[size_t(row)]) : PhotoResultText(*last[size_t(row)]));
    }
  }
}

// Stores the item's tooltip from before the change, under a persistent index that follows the row
// if it moves, so that Clear can put it back.
void TRunSummary::MarkEntry(int row, const QString& result) {
  QListWidgetItem* item = main_.liFiles->item(row);
  marked_.emplace_back(main_.liFiles->model()->index(row, 0), item->data(Qt::ToolTipRole));
  item->setData(kResultRole, result);
  item->setToolTip(item->text() + u'\n' + result);
}

// Hides the frame, drops each marked entry's result and restores its tooltip. An entry whose row
// was removed has an invalid index and is passed over.
void TRunSummary::Clear() {
  setVisible(false);
  // Taken first: restoring an entry must not find the list half restored.
  const auto marked = std::move(marked_);
  // A moved-from vector is valid but not sure to be empty, so it is emptied explicitly.
  marked_.clear();
  for (const auto& [index, toolTip] : marked) {
    if (!index.isValid()) continue;
    QListWidgetItem* item = main_.liFiles->item(index.row());
    item->setData(kResultRole, QVariant());
    item->setData(Qt::ToolTipRole, toolTip);
  }
}

// At least 1 pixel is asked for, so a label not yet laid out still gets a text.
void TRunSummary::FitWhere() {
  lbWhere->setText(
      lbWhere->fontMetrics().elidedText(where_, Qt::ElideMiddle, std::max(lbWhere->width(), 1)));
}

// Each new width elides the folder again.
void TRunSummary::resizeEvent(QResizeEvent* event) {
  QFrame::resizeEvent(event);
  FitWhere();
}

}  // namespace lumvale
