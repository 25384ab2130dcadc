// SPDX-License-Identifier: GPL-3.0-or-later
// Thumbnails of photos: as little decoded as the size needs, turned as the run turns them.
#include "Thumbnail.h"

#include "Exception.h"
#include "HeifCodec.h"
#include "Orientation.h"
#include "PhotoInformation.h"

#include <QFile>
#include <QTransform>

#include <algorithm>

namespace lumvale {

// Allocates the whole RGB32 picture up front and turns a null QImage (failed allocation or
// unusable size) into std::bad_alloc, which MakeThumbnail catches as a std::exception. Indexed
// rows need only a single reusable row of width index bytes, since RowDone expands each row before
// the next one arrives.
void TImageSink::Prepare(int32_t width, int32_t height, bool indexed) {
  image = QImage(width, height, QImage::Format_RGB32);
  if (image.isNull()) throw std::bad_alloc();
  indexed_ = indexed;
  if (indexed) indices_.resize(size_t(width));
}

// Indexed rows are written into the shared one-row index buffer. Other rows go straight into the
// image's scanline, which has the four bytes per pixel that FourBytesPerPixel promises.
uint8_t* TImageSink::Row(int32_t y) {
  return indexed_ ? indices_.data() : image.scanLine(y);
}

void TImageSink::RowDone(int32_t y) {
  if (!indexed_) return;
  auto* out = reinterpret_cast<TColor32*>(image.scanLine(y));
  const size_t colours = palette_.size();
  // Expands the row's palette indices into 32-bit colours. An index past the palette's end, for
  // example 20 with a 16-colour palette, becomes the fixed colour 0xFF808080 instead of a read
  // beyond the vector.
  for (size_t x = 0; x < indices_.size(); ++x) {
    out[x] = indices_[x] < colours ? palette_[indices_[x]] : 0xFF808080u;
  }
}

namespace {

// The picture as seen upright: the mirrors of the stored one, then its transpose.
QImage Turned(const QImage& picture, const TOrientation& turn) {
  // Qt's mirrored(horizontal, vertical) takes the mirrors before the transpose, and that order
  // matters for the orientations that combine both.
  QImage turned = picture.mirrored(turn.mirrorRows, turn.upsideDown);
  // The matrix swaps x and y, so a 96 x 64 picture comes out 64 x 96.
  if (turn.transpose) turned = turned.transformed(QTransform(0, 1, 1, 0, 0, 0));
  return turned;
}

QImage Fitted(const QImage& picture, int side) {
  // Never enlarges: a picture already within side x side is returned as it is.
  if (picture.width() <= side && picture.height() <= side) return picture;
  // Keeps the aspect ratio, so 400 x 300 with side 128 becomes 128 x 96.
  return picture.scaled(side, side, Qt::KeepAspectRatio, Qt::SmoothTransformation);
}

TThumbnail FromHeif(const std::vector<uint8_t>& bytes, int side) {
  const heif::File file(bytes.data(), bytes.size());
  heif::DecodeParams params;
  std::unique_ptr<heif::Decoded> decoded;
  // Only this library's Exception is swallowed here; any other failure of the small picture still
  // reaches MakeThumbnail.
  try {
    decoded = file.DecodeThumbnail(params);
  } catch (const Exception&) {
    // A damaged small picture says nothing of the photo itself.
  }
  // A thumbnail smaller than the list's is not worth showing blurred.
  if (!decoded || std::max(decoded->Width(), decoded->Height()) < side) {
    // Errors of the full decode are not caught here and become the thumbnail's error in
    // MakeThumbnail.
    decoded = file.Decode(params);
  }
  TImageSink sink;
  // No Turned step follows, unlike FromJpeg. The picture and its size are as the HEIF decode and
  // the file report them.
  decoded->Deliver(sink);
  TThumbnail t;
  t.picture = Fitted(sink.image, side);
  t.size = QSize(file.Width(), file.Height());
  return t;
}

TThumbnail FromJpeg(const std::vector<uint8_t>& bytes, int side, bool exact) {
  const jpeg::HeaderInfo header = jpeg::ReadHeader(bytes.data(), bytes.size());
  const jpeg::FileExtras extras = jpeg::ReadExtras(bytes.data(), bytes.size());
  const TOrientation turn = OrientationFromExif(TPhotoInformation(extras).Orientation());
  int exponent = 0;
  // Picks the largest exponent, at most 3, that keeps the longer side >> exponent at or above
  // side. A 4000 x 3000 photo with side 256 goes 2000, 1000, 500, so the exponent is 3, decoding
  // at 500 x 375. A 600 x 400 photo stops at exponent 1 (300, since 150 < 256).
  while (exponent < 3 && (std::max(header.width, header.height) >> (exponent + 1)) >= side) {
    ++exponent;
  }
  jpeg::DecodeParams params;
  params.scaleExponent = exponent;
  if (!exact) {
    params.blockSmoothing = false;
    params.fast = true;
  }
  TImageSink sink;
  jpeg::Decode(bytes.data(), bytes.size(), params, sink);
  TThumbnail t;
  // Fitting before turning means the mirror and transpose work on the small picture only.
  t.picture = Turned(Fitted(sink.image, side), turn);
  // The size comes from the header at full scale, swapped when transposed: a 4000 x 3000 file with
  // a transposing orientation reports 3000 x 4000.
  t.size = turn.transpose ? QSize(header.height, header.width) : QSize(header.width, header.height);
  return t;
}

}  // namespace

TThumbnail MakeThumbnail(const QString& path, int side, bool exact) {
  TThumbnail t;
  try {
    QFile file(path);
    // This early return skips the fallback at the end, so an unopenable file keeps bytes 0.
    if (!file.open(QIODevice::ReadOnly)) {
      t.error = file.errorString();
      return t;
    }
    const QByteArray read = file.readAll();
    const std::vector<uint8_t> bytes(read.begin(), read.end());
    const int64_t size = int64_t(bytes.size());
    if (bytes.empty()) throw Exception(QStringLiteral("The file is empty."));
    // The format is chosen from the content, not the file name. The assignment replaces the whole
    // struct, which is why bytes is set after it.
    t = heif::IsHeif(bytes.data(), bytes.size()) ? FromHeif(bytes, side) : FromJpeg(bytes, side, exact);
    t.bytes = size;
  } catch (const Exception& e) {
    // Clears any picture from a partly finished attempt, so an error never comes with a picture.
    t.picture = QImage();
    t.error = e.Message();
  } catch (const std::exception& e) {
    t.picture = QImage();
    t.error = QString::fromUtf8(e.what());
  }
  // After a caught exception, t.bytes is still 0 because the assignment above was skipped, so the
  // size is taken from the file system instead. An empty file gives 0 here too.
  if (t.bytes == 0) t.bytes = QFile(path).size();
  return t;
}

}  // namespace lumvale
