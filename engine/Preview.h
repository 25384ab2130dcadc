// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JobSettings.h"

#include <QImage>
#include <QString>

#include <atomic>
#include <cstdint>
#include <vector>

namespace lumvale {

// What a run would write for one photo with given settings, made by the run's own job.
struct TPreview {
  QString input;
  TJobSettings settings;
  std::vector<uint8_t> bytes;  // the output file, byte for byte as a run writes it
  QImage result;               // those bytes decoded
  int32_t width = 0, height = 0;
  int quality = 0;  // after the size limit
  int64_t inputBytes = 0;
  QString error;  // the job's error; nothing else is set then
};

// Prepares the photo as a run would (PrepareImage) and decodes its bytes for showing. Never
// throws: the job's error is kept. Returns early, with nothing set, when stop becomes true.
TPreview MakePreview(const QString& path, const TJobSettings& settings,
                     const std::atomic<bool>& stop);

// The photo itself, upright, at full size (or an error), to be shown beside the result.
struct TOriginal {
  QImage picture;
  QString error;
};
TOriginal MakeOriginal(const QString& path);

}  // namespace lumvale
