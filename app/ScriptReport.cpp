// SPDX-License-Identifier: GPL-3.0-or-later
// The totals of a run, counted as its photos end; the command line and the window say them.
#include "ScriptReport.h"

namespace lumvale {

void TRunTotals::Add(const TPhotoResult& result) {
  using S = TPhotoResult::TStatus;
  switch (result.status) {
    case S::written:
    case S::wouldWrite:
      (result.status == S::written ? written : wouldWrite) += 1;
      bytesBefore += result.inputBytes;
      bytesAfter += result.bytes;
      break;
    case S::kept:
      ++kept;
      break;
    case S::skipped:
    case S::notFound:
      ++skipped;
      break;
    case S::failed:
      ++failed;
      break;
  }
}

}  // namespace lumvale
