// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <QString>
#include <QStringList>

#include <cstdint>

namespace lumvale {

// What became of one photo of a run.
struct TPhotoResult {
  enum class TStatus {
    written,
    wouldWrite,  // a dry run's: everything but the write was done
    kept,        // its output existed and was not replaced
    notFound,
    skipped,  // its error was noted and the run went on
    failed,   // its error ended the run
  };
  TStatus status = TStatus::written;
  QString input, output;
  int64_t inputBytes = 0;
  // Of the output, as written or as it would be.
  int32_t width = 0, height = 0;
  int quality = 0;
  int64_t bytes = 0;
  // Why it was skipped or failed.
  QString reason;
  // What the user should know of a photo that was written (damaged, information left out).
  QStringList warnings;
};

}  // namespace lumvale
