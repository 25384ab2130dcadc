// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "PhotoResult.h"

#include <QString>

#include <cstdint>

namespace lumvale {

// What a script's run did, counted over its photos.
struct TRunTotals {
  int photos = 0;  // found for the run
  int written = 0;
  int wouldWrite = 0;
  int kept = 0;
  int skipped = 0;
  int failed = 0;
  bool cancelled = false;
  bool dryRun = false;
  // Of the photos written (or that would be): their inputs' sizes and their outputs'.
  int64_t bytesBefore = 0, bytesAfter = 0;
  double seconds = 0;
  int exitCode = 0;

  void Add(const TPhotoResult& result);
};

// Hears a script's run as it goes: each photo's start and result, the status lines between, an
// error that ends the run or keeps it from starting, and the totals at the end.
class TScriptReport {
 public:
  virtual ~TScriptReport() = default;
  // count photos, of bytes bytes in all, are about to be processed.
  virtual void Started(int count, int64_t bytes) = 0;
  virtual void PhotoStarted(int index, const QString& path, int64_t bytes) = 0;
  virtual void PhotoEnded(const TPhotoResult& result) = 0;
  virtual void Status(const QString& line) = 0;
  virtual void Error(const QString& message) = 0;
  virtual void Ended(const TRunTotals& totals) = 0;
};

}  // namespace lumvale
