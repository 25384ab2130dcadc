// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// What a run did, told in the main window once it ends: the photos written, skipped, kept and
// failed, the sizes before and after, where they went, and a button that opens that folder; each
// entry of the input list shows what became of its photos. Both stay until the list or a setting
// changes, when they would no longer describe what "Run" makes.

#include "InputExpansion.h"
#include "MainWindow.h"
#include "PhotoResult.h"
#include "ScriptReport.h"

#include <QFrame>
#include <QPersistentModelIndex>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <utility>
#include <vector>

class QLabel;
class QPushButton;

namespace lumvale {

// The files of a run, and for each the row of the input list's entry it came from.
struct TEntryFiles {
  QStringList entries;
  std::vector<TRunFile> files;
  std::vector<int> rows;
};

// The entries expanded one by one, so that each file keeps its entry; the files are those of
// ExpandEntries over the whole list, in the same order.
TEntryFiles ExpandByEntry(const QStringList& entries, bool subfolders,
                          const QString& outputFolder = QString());

// ProcessOrSkip, its result appended to results; a photo whose error ends the run is appended as
// failed before the error goes on.
void ProcessNoting(TfrmMain& main, const QString& path, const QString& folder,
                   std::vector<TPhotoResult>& results);

// The photos' counts as the window says them: "12 photos written, 1 skipped, 2 kept".
QString CountsText(const TRunTotals& totals);
// What became of one photo, as its entry shows it: "186 KB", "kept", "skipped: why".
QString PhotoResultText(const TPhotoResult& result);

class TRunSummary : public QFrame {
  Q_OBJECT

 public:
  TRunSummary(TfrmMain& main, QWidget* parent);

  QLabel* lbSummary;
  QLabel* lbWhere;
  QPushButton* btOpenFolder;

  // Shows how a run ended. results: those of the photos whose turn came, in order; chosenFolder:
  // the output folder the run wrote into, "" when each output went next to its photo; seconds:
  // the run's time, for the terminal's line.
  void Show(TBatchOutcome outcome, const std::vector<TPhotoResult>& results,
            const QString& chosenFolder, double seconds = 0);
  // Each entry of the input list shows what became of its photos (results[i] of run.files[i]);
  // an entry that stood for no file says so. A list changed since the run began shows nothing.
  void MarkEntries(const TEntryFiles& run, const std::vector<TPhotoResult>& results);
  // Hidden, and the entries' results removed.
  void Clear();

  // Of the run shown last.
  const TRunTotals& Totals() const { return totals_; }
  // What "Open folder" opens ("" when there is none).
  const QString& Folder() const { return folder_; }

 protected:
  void resizeEvent(QResizeEvent* event) override;

 private:
  void Watch();
  void FitWhere();
  void MarkEntry(int row, const QString& result);

  TfrmMain& main_;
  TRunTotals totals_;
  QString folder_;
  QString where_;
  bool watching_ = false;
  // The entries that show a result, with the tooltip each had before.
  std::vector<std::pair<QPersistentModelIndex, QVariant>> marked_;
};

}  // namespace lumvale
