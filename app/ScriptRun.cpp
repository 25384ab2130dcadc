// SPDX-License-Identifier: GPL-3.0-or-later
// A script's run: the profile and the command line's options over it, its files and folders
// expanded as the input list's entries are, and the same batch as "Run", told to a report.
#include "BatchScope.h"
#include "CommandLine.h"
#include "GnuGettext.h"
#include "InputExpansion.h"
#include "Job.h"
#include "MainWindow.h"
#include "Prefetcher.h"
#include "ScriptReport.h"

#include <QCheckBox>
#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QLineEdit>
#include <QRadioButton>
#include <QScopeGuard>
#include <QSlider>

#include <map>
#include <set>

namespace lumvale {

namespace {

// The controls take the command line's values over the profile's.
void ApplyCommandLine(TfrmMain& w, const TCommandLine& c) {
  const auto limit = [](const std::optional<int>& value, QCheckBox* box, QLineEdit* edit) {
    if (!value) return;
    box->setChecked(*value > 0);
    if (*value > 0) edit->setText(QString::number(*value));
  };
  limit(c.width, w.cbWidth, w.edWidth);
  limit(c.height, w.cbHeight, w.edHeight);
  limit(c.maxSizeKB, w.cbFilesize, w.edFilesize);
  if (c.quality) {
    w.edQuality->setText(QString::number(*c.quality));
    w.tbQuality->setValue(*c.quality);
  }
  if (c.progressive) w.cbProgressive->setChecked(*c.progressive);
  if (!c.output.isEmpty()) {
    w.edOutputPath->setEnabled(true);
    w.edOutputPath->setText(c.output);
  }
  switch (c.addition) {
    case TAddition::profile:
      break;
    case TAddition::suffix:
    case TAddition::prefix:
      w.cbAddExtension->setChecked(true);
      (c.addition == TAddition::suffix ? w.rgSufix : w.rgPrefix)->setChecked(true);
      w.edAddExt->setText(c.additionText);
      break;
    case TAddition::none:
      w.cbAddExtension->setChecked(false);
      break;
  }
  const auto toggle = [](const std::optional<bool>& value, QCheckBox* box) {
    if (value) box->setChecked(*value);
  };
  toggle(c.recursive, w.cbSubfolders);
  toggle(c.keepDate, w.cbKeepDate);
  toggle(c.keepInfo, w.cbKeepExif);
  toggle(c.keepLocation, w.cbKeepGps);
  toggle(c.upright, w.cbAutorotate);
  toggle(c.keepColourProfile, w.cbKeepIcc);
  toggle(c.skipErrors, w.cbSkipErrors);
  w.UpdateControls();
}

// The run's files: each argument in order, a folder by the input list's walk; a file stands
// for itself even when it is missing, so that the job tells that it is. A file reached twice
// is processed once.
std::vector<TRunFile> ExpandArguments(const QStringList& inputs, bool subfolders,
                                      const QString& outputFolder) {
  std::vector<TRunFile> files;
  std::set<QString> seen;
  const auto add = [&](const TRunFile& file) {
    // The same photo by another path (a link, "..") is the same photo.
    const QString canonical = QFileInfo(file.path).canonicalFilePath();
    if (seen.insert(canonical.isEmpty() ? file.path : canonical).second) files.push_back(file);
  };
  for (const QString& input : inputs) {
    if (QFileInfo(input).isDir()) {
      for (const TRunFile& file : ExpandEntries({FolderPattern(input)}, subfolders, outputFolder))
        add(file);
    } else {
      add({input, QString()});
    }
  }
  return files;
}

}  // namespace

int TfrmMain::RunScript(const TCommandLine& c, TScriptReport& report) {
  const auto refuse = [&](const QString& message) {
    report.Error(message);
    return int(exitUsageOrCancelled);
  };
  QElapsedTimer clock;
  clock.start();
  if (!ProfileNames.contains(c.profile, Qt::CaseInsensitive)) {
    return refuse(Translate("There is no profile named \"%1\".").arg(c.profile));
  }
  SelectProfile(c.profile);
  LoadProfile(ActiveProfile);
  ApplyCommandLine(*this, c);

  const QString chosen = edOutputPath->isEnabled() ? edOutputPath->text() : QString();
  // A profile's folder is checked as --output is: a stored one may be empty or relative.
  if (edOutputPath->isEnabled() && (chosen.isEmpty() || QDir::isRelativePath(chosen) ||
                                    (QFileInfo::exists(chosen) && !QFileInfo(chosen).isDir()))) {
    return refuse(Translate("The output folder \"%1\" is no full path of a folder.").arg(chosen));
  }
  const std::vector<TRunFile> files = ExpandArguments(c.inputs, cbSubfolders->isChecked(), chosen);
  if (files.empty()) return refuse(Translate("There is no photo to process."));
  if (!chosen.isEmpty() && (c.dryRun ? !CanCreateIn(chosen) : !QDir().mkpath(chosen))) {
    return refuse(Translate("Cannot make the output folder \"%1\".").arg(chosen));
  }

  DryRun = c.dryRun;
  MissingIsError = true;
  Threads = c.threads;
  switch (c.overwrite) {
    case TOverwritePolicy::always:
      OverwriteAnswer = TOverwriteAnswer::yesToAll;
      break;
    case TOverwritePolicy::never:
      OverwriteAnswer = TOverwriteAnswer::noToAll;
      break;
    case TOverwritePolicy::ask:
      // Only someone at a terminal can answer; a dry run asks nothing.
      OverwriteAnswer =
          !c.dryRun && c.canAsk ? TOverwriteAnswer::none : TOverwriteAnswer::noToAll;
      break;
  }

  const QMetaObject::Connection lines =
      connect(this, &TfrmMain::StatusShown, [&report](const QString& line) { report.Status(line); });
  const auto disconnectLines = qScopeGuard([&] { disconnect(lines); });
  std::map<QString, QString> outputs;
  RunOutputs = &outputs;
  // The window's own runs are as they were after this one, however it ends.
  const auto restore = qScopeGuard([this] {
    DryRun = false;
    MissingIsError = false;
    RunOutputs = nullptr;
    Threads = 0;
  });
  const int64_t sizeLimit = ReadJobSettings().sizeLimit;
  TRunTotals totals;
  totals.photos = int(files.size());
  totals.dryRun = c.dryRun;
  QString error;
  {
    TBatchScope batch(*this);
    SkippedPhotos.clear();
    // Each file's size looked up once, for the total and for its turn.
    QStringList paths;
    std::vector<int64_t> sizes;
    int64_t bytes = 0;
    for (const TRunFile& file : files) {
      paths << file.path;
      sizes.push_back(QFileInfo(file.path).size());
      bytes += sizes.back();
    }
    InitProgress(int(files.size()));
    ShowStatus(Translate("Photos found:") + u' ' + QString::number(files.size()));
    report.Started(int(files.size()), bytes);
    StartPrefetch(paths);
    LastBatch = batch.Run([&] {
      for (size_t i = 0; i < files.size(); ++i) {
        if (Cancelled) return;
        const TRunFile& file = files[i];
        report.PhotoStarted(int(i), file.path, sizes[i]);
        TPhotoResult result;
        try {
          result = ProcessOrSkip(file.path, RunFileFolder(file));
        } catch (const EJobError& e) {
          result.status = TPhotoResult::TStatus::failed;
          result.input = file.path;
          result.output = LastOutput;
          result.inputBytes = sizes[i];
          result.reason = e.Reason();
          totals.Add(result);
          report.PhotoEnded(result);
          throw;
        }
        // The size-limit loop stops at the lowest quality whether the file fits or not.
        if (sizeLimit > 0 && result.bytes > sizeLimit) {
          result.warnings << Translate("Larger than the size limit even at the lowest quality");
          ShowStatus(result.warnings.last());
        }
        totals.Add(result);
        report.PhotoEnded(result);
      }
    });
    StopPrefetch();
    error = batch.Error();
  }
  if (LastBatch == TBatchOutcome::error) report.Error(error);
  totals.cancelled = LastBatch == TBatchOutcome::cancelled;
  totals.seconds = double(clock.nsecsElapsed()) / 1e9;
  totals.exitCode = totals.cancelled                             ? int(exitUsageOrCancelled)
                    : totals.failed > 0 || totals.skipped > 0 ||
                            LastBatch == TBatchOutcome::error ? int(exitSomeFailed)
                                                              : int(exitDone);
  report.Ended(totals);
  return totals.exitCode;
}

}  // namespace lumvale
