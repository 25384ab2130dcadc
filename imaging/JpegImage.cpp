// SPDX-License-Identifier: GPL-3.0-or-later
#include "JpegImage.h"

#include "Bitmap32.h"
#include "ImagingErrors.h"
#include "JpegCodec.h"

#include <algorithm>
#include <cstring>

namespace lumvale {

namespace {

// DecodeScale is masked to its low two bits, so any stored byte gives an exponent of 0..3. Each of
// the other four flags is true for any nonzero byte.
jpeg::DecodeParams DecodeParamsOf(const TJPEGDefaults& s) {
  jpeg::DecodeParams p;
  p.scaleExponent = s.DecodeScale & 3;
  p.blockSmoothing = s.DecodeSmoothing != 0;
  p.grayscaleOutput = s.GrayscaleOutput != 0;
  p.paletted = s.PalettedOutput != 0;
  p.fast = s.FastDecode != 0;
  return p;
}

// Decodes into a device bitmap: 24-bit colour rows, or 8-bit rows with the palette.
class DeviceBitmapSink final : public jpeg::DecodeSink {
 public:
  explicit DeviceBitmapSink(TDeviceBitmap& target) : target_(target) {}
  // The decoder's indexed flag picks an 8-bit bitmap, otherwise a 24-bit one. Unlike Bitmap32Sink,
  // this sink takes its size from the decoder instead of checking it.
  void Prepare(int32_t width, int32_t height, bool indexed) override {
    target_.SetSize(width, height, indexed ? TPixelFormat::pf8bit : TPixelFormat::pf24bit);
  }
  // False here and true in Bitmap32Sink, whose rows are 32-bit pixels.
  bool FourBytesPerPixel() const override { return false; }
  void SetPalette(const std::vector<TColor32>& palette) override { target_.Palette() = palette; }
  uint8_t* Row(int32_t y) override { return target_.ScanLine(y); }

 private:
  TDeviceBitmap& target_;
};

// Decodes straight into the rows of a 32-bit bitmap of the picture's size; libjpeg writes 0xFF
// into the fourth byte of each colour pixel, and indexed rows are looked up in the palette.
class Bitmap32Sink final : public jpeg::DecodeSink {
 public:
  explicit Bitmap32Sink(TBitmap32& target) : target_(target) {}
  void Prepare(int32_t width, int32_t height, bool indexed) override {
    // Rows are written in place through RowPointer, so the target must have been sized to the
    // decoded picture before decoding starts.
    if (width != target_.Width() || height != target_.Height()) {
      throw EJPEG(QStringLiteral("The JPEG picture does not have the size its header announced"));
    }
    // Only an indexed decode buffers one row of index bytes. A non-empty indices_ is what switches
    // Row and RowDone over to palette lookup.
    if (indexed) indices_.resize(size_t(width));
  }
  bool FourBytesPerPixel() const override { return true; }
  void SetPalette(const std::vector<TColor32>& palette) override {
    // 256 entries, so that any index byte finds one.
    palette_.assign(256, 0xFF000000u);
    // A palette with more than 256 entries is cut to 256. Slots past the given entries stay opaque
    // black: 16 grays fill slots 0..15, and slots 16..255 keep 0xFF000000.
    std::copy_n(palette.begin(), std::min<size_t>(palette.size(), 256), palette_.begin());
  }
  uint8_t* Row(int32_t y) override {
    // In indexed mode the same buffer is handed out for every row, so RowDone must expand it
    // before the decoder asks for the next row.
    return indices_.empty() ? reinterpret_cast<uint8_t*>(target_.RowPointer(y)) : indices_.data();
  }
  void RowDone(int32_t y) override {
    if (indices_.empty()) return;
    TColor32* d = target_.RowPointer(y);
    // The OR forces full alpha whatever the palette entry holds: 0x00808080 becomes 0xFF808080.
    for (size_t x = 0; x < indices_.size(); ++x) d[x] = palette_[indices_[x]] | 0xFF000000u;
  }

 private:
  TBitmap32& target_;
  std::vector<uint8_t> indices_;
  std::vector<TColor32> palette_;
};

}  // namespace

// Each image copies the global JpegDefaultSettings when it is made, so later edits of that global
// reach only images made afterwards.
TJPEGImage::TJPEGImage() : data_(std::make_shared<TJPEGData>()), settings_(JpegDefaultSettings) {}

void TJPEGImage::NewData() {
  // A new block is swapped in rather than the old one being cleared, so images that share the old
  // block through ShareFrom keep their bytes.
  data_ = std::make_shared<TJPEGData>();
}

void TJPEGImage::Changed() {
  if (OnChange) OnChange(*this);
}

void TJPEGImage::TakeBitmap(const TDeviceBitmap& bitmap) {
  // Dropping the bytes is what makes EnsureEncoded encode this bitmap. The bitmap is copied, so
  // the caller keeps its own.
  NewData();
  bitmap_ = std::make_unique<TDeviceBitmap>(bitmap);
}

void TJPEGImage::ShareFrom(const TJPEGImage& other) {
  // The encoded block is shared, while the cached bitmap is copied. The settings and OnChange are
  // left as they are, and nothing is notified.
  data_ = other.data_;
  bitmap_ = other.bitmap_ ? std::make_unique<TDeviceBitmap>(*other.bitmap_) : nullptr;
}

void TJPEGImage::SetDecodeSmoothing(bool value) {
  if (value == DecodeSmoothing()) return;
  // The cached bitmap was decoded with the old smoothing, so it is dropped and decoded again on
  // the next DecodedBitmap.
  bitmap_.reset();
  settings_.DecodeSmoothing = value;
  Changed();
}

void TJPEGImage::WriteEncoded(TMemoryStream& stream) {
  EnsureEncoded();
  stream.Write(data_->EncodedBytes.data(), data_->EncodedBytes.size());
}

void TJPEGImage::EnsureEncoded() {
  // Held bytes are kept as they are, so changed encode settings take effect only after the bytes
  // have been dropped.
  if (data_->EncodedBytes.empty()) EncodeBitmap();
}

void TJPEGImage::EncodeBitmap() {
  // Encoding replaces the bytes: other images that shared the data keep theirs.
  NewData();
  // With no bitmap, or an empty one, a fresh block remains with no bytes and a size of 0 x 0.
  if (!bitmap_ || bitmap_->Empty()) return;
  TJPEGData& data = *data_;
  data.ImageWidth = bitmap_->Width();
  data.ImageHeight = bitmap_->Height();

  // 24- and 32-bit rows go to the encoder as they are; only a paletted bitmap is converted.
  TDeviceBitmap converted;
  const TDeviceBitmap* pixels = bitmap_.get();
  if (pixels->PixelFormat() == TPixelFormat::pf8bit) {
    converted = pixels->ConvertedTo24Bit();
    // The converted copy is a local that lives until the function returns, which is past the
    // Encode call that reads it.
    pixels = &converted;
  }
  std::vector<const uint8_t*> rows(size_t(pixels->Height()));
  // Encode reads the pixels through these row pointers, so the bitmap must stay unchanged while it
  // runs.
  for (int32_t y = 0; y < pixels->Height(); ++y) rows[size_t(y)] = pixels->ScanLine(y);

  jpeg::EncodeParams params;
  params.quality = settings_.EncodeQuality;
  params.progressive = settings_.ProgressiveScans != 0;
  params.grayscale = settings_.GrayscaleOutput != 0;
  // IsGrayscale is only ever set to true here; a colour encode leaves the fresh block's false.
  if (params.grayscale) data.IsGrayscale = true;
  const jpeg::EncodeSource source{pixels->Width(), pixels->Height(),
                                  pixels->PixelFormat() == TPixelFormat::pf32bit ? 4 : 3,
                                  rows.data()};
  try {
    // Progress is reported only at 0 and 100; psRunning is never sent.
    if (OnProgress) OnProgress(*this, TProgressStage::psStarting, 0);
    jpeg::Encode(source, params, data.EncodedBytes);
    if (OnProgress) OnProgress(*this, TProgressStage::psEnding, 100);
  } catch (const EAbort&) {
    // An abort discards the partial bytes and the sizes stored above. Exceptions other than EAbort
    // pass on to the caller.
    NewData();
  }
}

void TJPEGImage::ReadEncoded(TMemoryStream& stream) {
  // Everything from the position to the end is taken: a 1000-byte stream at position 200 gives 800
  // bytes, and the position then moves to 1000.
  const auto begin = stream.Bytes().begin() + std::ptrdiff_t(stream.Position());
  std::vector<uint8_t> bytes(begin, stream.Bytes().end());
  stream.SetPosition(stream.Size());
  ReadBytes(std::move(bytes));
}

void TJPEGImage::LoadFromFile(const QString& path) {
  TMemoryStream stream;
  stream.LoadFromFile(path);
  ReadBytes(std::move(stream.Bytes()));
}

void TJPEGImage::LoadFromBytes(std::vector<uint8_t>&& bytes) {
  ReadBytes(std::move(bytes));
}

void TJPEGImage::ReadBytes(std::vector<uint8_t>&& bytes) {
  // The cached bitmap and the missing-data flag belong to the previous bytes, so both are cleared
  // before the new bytes are stored.
  NewData();
  bitmap_.reset();
  dataMissing_ = false;
  data_->EncodedBytes = std::move(bytes);
  // Empty input reads no header and leaves the size at 0 x 0, but Changed still fires.
  if (!data_->EncodedBytes.empty()) {
    const jpeg::HeaderInfo header =
        jpeg::ReadHeader(data_->EncodedBytes.data(), data_->EncodedBytes.size());
    data_->ImageWidth = header.width;
    data_->ImageHeight = header.height;
    data_->IsGrayscale = header.grayscale;
    // This copies the file's scan mode into this image's settings, so any later encode uses it.
    settings_.ProgressiveScans = header.progressive;
  }
  Changed();
}

int32_t TJPEGImage::Width() const {
  if (bitmap_) return bitmap_->Width();
  const int scale = settings_.DecodeScale & 3;
  // This is the header size divided by 2^scale, rounded up: a width of 1001 at scale 2 gives (1001
  // + 3) >> 2 = 251. The 64-bit sum cannot overflow near INT32_MAX.
  return int32_t((int64_t(data_->ImageWidth) + (1 << scale) - 1) >> scale);
}

int32_t TJPEGImage::Height() const {
  if (bitmap_) return bitmap_->Height();
  const int scale = settings_.DecodeScale & 3;
  return int32_t((int64_t(data_->ImageHeight) + (1 << scale) - 1) >> scale);
}

void TJPEGImage::SetWidth(int32_t) {
  throw EInvalidGraphicOperation(
      QStringLiteral("Die Größe einer JPEG-Grafik kann nicht verändert werden"));
}

void TJPEGImage::SetHeight(int32_t value) {
  // Setting the height fails with the same exception as setting the width.
  SetWidth(value);
}

const TDeviceBitmap& TJPEGImage::DecodedBitmap() {
  if (!bitmap_) {
    bitmap_ = std::make_unique<TDeviceBitmap>();
    // With no bytes the cache stays an empty bitmap, and later calls return it until ReadBytes or
    // SetDecodeSmoothing drops it.
    if (!data_->EncodedBytes.empty()) {
      DeviceBitmapSink sink(*bitmap_);
      DecodeInto(sink);
    }
  }
  return *bitmap_;
}

void TJPEGImage::DecodeInto(jpeg::DecodeSink& sink) const {
  // When there are no bytes, dataMissing_ keeps its old value. The member is mutable so that this
  // const method can record the flag.
  if (data_->EncodedBytes.empty()) return;
  dataMissing_ = jpeg::Decode(data_->EncodedBytes.data(), data_->EncodedBytes.size(),
                              DecodeParamsOf(settings_), sink)
                     .dataMissing;
}

bool TJPEGImage::DrawInto(TBitmap32& target) {
  if (bitmap_) {
    target.CopyFrom(*bitmap_);  // makes 8- and 24-bit pixels opaque
    // The result is false only for a 32-bit cached bitmap here, or when there are no bytes below.
    return bitmap_->PixelFormat() != TPixelFormat::pf32bit;
  }
  if (data_->EncodedBytes.empty()) return false;
  // Bitmap32Sink throws EJPEG unless target already has the decoded size.
  Bitmap32Sink sink(target);
  DecodeInto(sink);
  return true;
}

}  // namespace lumvale
