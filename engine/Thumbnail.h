// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "JpegCodec.h"

#include <QImage>
#include <QSize>
#include <QString>

#include <cstdint>
#include <vector>

namespace lumvale {

// A photo as a list shows it: a small picture, upright as a run would turn it, and what the
// file is.
struct TThumbnail {
  QImage picture;     // at most side x side pixels; null when the file cannot be read
  QSize size;         // the photo's own size in pixels, upright
  int64_t bytes = 0;  // the file's size
  QString error;      // why the file cannot be read
};

// Makes the thumbnail of the photo at path: a JPEG decoded by libjpeg at the smallest scale
// (down to 1/8) that still gives side pixels, a HEIF photo from the small picture it carries
// or else its decode; turned upright by the EXIF orientation (JPEG) or the file's own turn
// (HEIF). Never throws: an unreadable file gives its error. Runs on any thread. exact: decoded
// as the run decodes (accurate DCT, no reduced gray levels), for showing at full size.
TThumbnail MakeThumbnail(const QString& path, int side, bool exact = false);

// Decoded rows into a QImage of format RGB32 (palette indices looked up as they arrive).
class TImageSink final : public jpeg::DecodeSink {
 public:
  QImage image;
  void Prepare(int32_t width, int32_t height, bool indexed) override;
  bool FourBytesPerPixel() const override { return true; }
  void SetPalette(const std::vector<TColor32>& palette) override { palette_ = palette; }
  uint8_t* Row(int32_t y) override;
  void RowDone(int32_t y) override;

 private:
  bool indexed_ = false;
  std::vector<uint8_t> indices_;
  std::vector<TColor32> palette_;
};

}  // namespace lumvale
