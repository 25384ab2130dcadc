// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "ScriptReport.h"

#include <QElapsedTimer>
#include <QString>

#include <cstdio>
#include <memory>

namespace lumvale {

class TDialogService;

// A photo's result as one JSON object, on one line: input, output, status, width, height,
// quality, bytes, and the reason of a skip or a failure.
QString PhotoJson(const TPhotoResult& result);
// The totals as the last JSON object.
QString TotalsJson(const TRunTotals& totals);
// A file's size as the program shows it, in the user's locale: "186 KB", "3.1 MB".
QString DataSize(int64_t bytes);
// The sizes before and after and the change between them: "48.2 MB → 3.1 MB (−94 %)".
QString SizeChange(int64_t before, int64_t after);
// The run in one line: photos written, kept, skipped, failed, the sizes before and after, time.
QString SummaryLine(const TRunTotals& totals);
// The line that rewrites itself on a terminal: count, current file, elapsed and remaining time
// (estimated from the bytes done so far).
QString ProgressLine(int index, int count, const QString& path, double elapsed, double remaining);

// A script's run told on the terminal. Standard output gets the JSON objects (with json).
// Standard error gets, unless quiet, either the progress line that rewrites itself (when it is
// a terminal) or the status lines as a launcher's run prints them, and the summary at the end;
// errors, skipped photos and warnings always.
class TTerminalReport final : public TScriptReport {
 public:
  TTerminalReport(bool json, bool quiet, bool progressLine, FILE* out = stdout, FILE* err = stderr);
  ~TTerminalReport() override;

  void Started(int count, int64_t bytes) override;
  void PhotoStarted(int index, const QString& path, int64_t bytes) override;
  void PhotoEnded(const TPhotoResult& result) override;
  void Status(const QString& line) override;
  void Error(const QString& message) override;
  void Ended(const TRunTotals& totals) override;

  // Wipes the progress line, so that a question or a message starts on an empty line.
  void ClearLine();
  // The dialog service that wipes the progress line before it asks or tells anything.
  std::unique_ptr<TDialogService> Around(std::unique_ptr<TDialogService> dialogs);

 private:
  void Line(const QString& text);
  const bool json_, quiet_, progressLine_;
  FILE* const out_;
  FILE* const err_;
  bool lineShown_ = false;
  int count_ = 0, ended_ = 0;
  int64_t bytes_ = 0, bytesDone_ = 0, current_ = 0;
  QElapsedTimer clock_;
};

}  // namespace lumvale
