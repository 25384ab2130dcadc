// SPDX-License-Identifier: GPL-3.0-or-later
#include "Bitmap32.h"
#include "ImagingErrors.h"
#include "JpegCodec.h"
#include "JpegImage.h"
#include "TestImages.h"

#include <gtest/gtest.h>

#include <QTemporaryDir>

#include <cmath>
#include <cstdio>
#include <set>

#include <jerror.h>
#include <jpeglib.h>

using namespace lumvale;
using namespace lumvale::test;

namespace {

// Writes the bytes into a new memory stream and rewinds it, because ReadEncoded reads from the
// stream's current position and would otherwise find nothing after the written bytes.
TMemoryStream StreamOf(const std::vector<uint8_t>& bytes) {
  TMemoryStream s;
  s.Write(bytes.data(), bytes.size());
  s.SetPosition(0);
  return s;
}

std::vector<uint8_t> BytesOf(const TMemoryStream& s) {
  return s.Bytes();
}

// A 32-bit device bitmap with a colourful pattern.
TDeviceBitmap Pattern(int32_t w, int32_t h) {
  TBitmap32 b;
  FillRandom(b, w, h, 17, true);
  // Smooth it a little so that the encoder has something photo-like to work on.
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      // Pixels where (x / 4 + y / 4) is a multiple of 3 keep their random colour and all others
      // get a gradient. For example, x = 5 and y = 2 gives (1 + 0) % 3 = 1, so that pixel becomes
      // red 15, green 10, blue 90. The uint8_t casts wrap, so x = 100 gives red 300 - 256 = 44.
      if ((x / 4 + y / 4) % 3) b.RowPointer(y)[x] = Color32(uint8_t(x * 3), uint8_t(y * 5), 90);
    }
  }
  TDeviceBitmap d;
  b.ExportToDeviceBitmap(d);
  return d;
}

// Uses a new TJPEGImage on each call, so no encoded bytes from an earlier call can come back. The
// quality and progressive settings are applied before the only WriteEncoded.
std::vector<uint8_t> Encode(const TDeviceBitmap& bitmap, int quality, bool progressive = false) {
  TJPEGImage jpeg;
  jpeg.TakeBitmap(bitmap);
  jpeg.SetEncodeQuality(quality);
  jpeg.SetProgressiveScans(progressive);
  TMemoryStream s;
  jpeg.WriteEncoded(s);
  return BytesOf(s);
}

// libjpeg called directly with the encoder settings the adapter promises.
std::vector<uint8_t> LibjpegEncode(const TDeviceBitmap& bitmap, int quality) {
  // Byte equality with the adapter holds only if every setting matches: three components in BGR
  // byte order, libjpeg defaults, float DCT, and quality with baseline-limited tables.
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // jpeg_mem_dest allocates and grows the output buffer itself. out and size are only valid after
  // jpeg_finish_compress, and the buffer is released with free once copied.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = bitmap.Width();
  c.image_height = bitmap.Height();
  c.input_components = 3;
  c.in_color_space = JCS_EXT_BGR;
  jpeg_set_defaults(&c);
  c.dct_method = JDCT_FLOAT;
  jpeg_set_quality(&c, quality, TRUE);
  jpeg_start_compress(&c, TRUE);
  // The 32-bit rows cannot be fed directly because input_components is 3, so the rows are
  // converted to 24 bits.
  const TDeviceBitmap rgb = bitmap.ConvertedTo24Bit();
  for (int32_t y = 0; y < rgb.Height(); ++y) {
    // jpeg_write_scanlines takes a non-const row array, so const is cast away. One row is written
    // per call.
    JSAMPROW row = const_cast<JSAMPROW>(rgb.ScanLine(y));
    jpeg_write_scanlines(&c, &row, 1);
  }
  jpeg_finish_compress(&c);
  // Copies the bytes out before destroy and free, because out is not used after them.
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

}  // namespace

TEST(JpegImage, DefaultsAndRefusedSize) {
  TJPEGImage jpeg;
  EXPECT_EQ(jpeg.EncodeQuality(), 90);
  EXPECT_FALSE(jpeg.ProgressiveScans());
  EXPECT_TRUE(jpeg.DecodeSmoothing());
  EXPECT_EQ(jpeg.Width(), 0);
  try {
    jpeg.SetWidth(5);
    FAIL();
  } catch (const EInvalidGraphicOperation& e) {
    EXPECT_EQ(e.Message(),
              QString::fromUtf8("Die Größe einer JPEG-Grafik kann nicht verändert werden"));
  }
  EXPECT_THROW(jpeg.SetHeight(5), EInvalidGraphicOperation);
  // Quality is held in one byte, so 300 becomes 300 - 256 = 44. The QualityOutsideOneToHundred
  // test relies on the same wrap to turn 256 into 0.
  jpeg.SetEncodeQuality(300);
  EXPECT_EQ(jpeg.EncodeQuality(), 44) << "one byte: modulo 256";
}

TEST(JpegImage, EncodesWhatLibjpegEncodesWithTheSameSettings) {
  const TDeviceBitmap bitmap = Pattern(45, 29);
  // Checks byte-for-byte equality at a high, a middle and a very low quality. The last line checks
  // that a 24-bit input gives the same file as its 32-bit source.
  for (int q : {90, 50, 5}) EXPECT_EQ(Encode(bitmap, q), LibjpegEncode(bitmap, q)) << q;
  EXPECT_EQ(Encode(bitmap.ConvertedTo24Bit(), 75), LibjpegEncode(bitmap, 75));
}

TEST(JpegImage, QualityOutsideOneToHundred) {
  const TDeviceBitmap bitmap = Pattern(16, 16);
  // 0 is raised to 1, 256 wraps to 0 and so also ends as 1, and 101 and 255 are lowered to 100.
  // The inequality shows that the clamping did not collapse every quality into one output.
  EXPECT_EQ(Encode(bitmap, 0), Encode(bitmap, 1));
  EXPECT_EQ(Encode(bitmap, 256), Encode(bitmap, 1));
  EXPECT_EQ(Encode(bitmap, 101), Encode(bitmap, 100));
  EXPECT_EQ(Encode(bitmap, 255), Encode(bitmap, 100));
  EXPECT_NE(Encode(bitmap, 100), Encode(bitmap, 1));
}

TEST(JpegImage, EncodedBytesStayUntilTheNextTakeBitmap) {
  const TDeviceBitmap bitmap = Pattern(20, 10);
  TJPEGImage jpeg;
  jpeg.TakeBitmap(bitmap);
  int changes = 0;
  // The handler is attached only after TakeBitmap, so just the later setters are counted. Setting
  // smoothing to its current value of true raises no change.
  jpeg.OnChange = [&](TJPEGImage&) { ++changes; };
  jpeg.SetDecodeSmoothing(true);
  EXPECT_EQ(changes, 0);
  TMemoryStream first, second;
  jpeg.WriteEncoded(first);
  EXPECT_EQ(BytesOf(first), LibjpegEncode(bitmap, 90)) << "smoothing(true) kept the bitmap";
  // Quality and progressive changes made after the first WriteEncoded leave the stored bytes
  // alone, so the second write repeats the first exactly.
  jpeg.SetEncodeQuality(10);
  jpeg.SetProgressiveScans(true);
  jpeg.WriteEncoded(second);
  EXPECT_EQ(BytesOf(first), BytesOf(second));
  // TakeBitmap drops the stored bytes, so the third write uses quality 10 and progressive scans.
  // The result is smaller and has several scans.
  jpeg.TakeBitmap(bitmap);
  TMemoryStream third;
  jpeg.WriteEncoded(third);
  EXPECT_LT(third.Size(), first.Size());
  EXPECT_TRUE(HasMultipleScans(BytesOf(third)));
}

TEST(JpegImage, EmptyBitmapsEncodeToNothing) {
  // A bitmap with zero width, zero height or both, and an image that never took a bitmap, each
  // write no bytes and raise nothing.
  for (auto [w, h] : {std::pair{0, 5}, std::pair{5, 0}, std::pair{0, 0}}) {
    TJPEGImage jpeg;
    jpeg.TakeBitmap(TDeviceBitmap(w, h, TPixelFormat::pf32bit));
    TMemoryStream s;
    jpeg.WriteEncoded(s);
    EXPECT_EQ(s.Size(), 0);
  }
  TJPEGImage fresh;
  TMemoryStream s;
  fresh.WriteEncoded(s);
  EXPECT_EQ(s.Size(), 0);
}

TEST(JpegImage, OnePixelAndProgressiveEncodings) {
  TDeviceBitmap one(1, 1, TPixelFormat::pf32bit);
  // Byte 2 of a 32-bit device pixel is red, because the byte order is blue, green, red.
  one.ScanLine(0)[2] = 200;  // red
  const std::vector<uint8_t> bytes = Encode(one, 95);
  int w = 0, h = 0;
  const std::vector<TColor32> decoded = ReferenceDecode(bytes, w, h);
  ASSERT_EQ(w, 1);
  ASSERT_EQ(h, 1);
  // The tolerance of 3 absorbs the loss from quality 95. The default encoding is one baseline
  // scan, and the progressive flag gives several scans.
  EXPECT_NEAR(RedComponent(decoded[0]), 200, 3);
  EXPECT_FALSE(HasMultipleScans(bytes));
  EXPECT_TRUE(HasMultipleScans(Encode(one, 95, true)));
}

TEST(JpegImage, DecodedPixelsRoundTrip) {
  const std::vector<uint8_t> file = MakeJpeg({.width = 120, .height = 80, .quality = 95});
  TMemoryStream s = StreamOf(file);
  TJPEGImage jpeg;
  jpeg.ReadEncoded(s);
  const TDeviceBitmap& decoded = jpeg.DecodedBitmap();
  ASSERT_EQ(decoded.BitsPerPixel(), 24);
  // Re-encodes the adapter's decode and decodes it again with the reference decoder. The
  // comparison therefore covers both directions of the adapter.
  const std::vector<uint8_t> again = Encode(decoded, 95);
  int w = 0, h = 0;
  const std::vector<TColor32> back = ReferenceDecode(again, w, h);
  ASSERT_EQ(w, 120);
  ASSERT_EQ(h, 80);
  double squared = 0;
  for (int32_t y = 0; y < h; ++y) {
    for (int32_t x = 0; x < w; ++x) {
      const uint8_t* p = decoded.ScanLine(y) + 3 * x;
      const TColor32 q = back[size_t(y) * w + x];
      // Device bytes run blue, green, red, which is why p[0] is compared with the blue component.
      const int d[3] = {p[0] - BlueComponent(q), p[1] - GreenComponent(q), p[2] - RedComponent(q)};
      for (int v : d) squared += v * v;
    }
  }
  // PSNR is 10 * log10(255^2 / MSE) over all w * h * 3 samples. An MSE of 65 gives 10 *
  // log10(1000.4), which is about 30.0 dB, so the check demands a mean squared error below about
  // 65.
  const double psnr = 10 * std::log10(255.0 * 255.0 / (squared / (w * h * 3)));
  EXPECT_GT(psnr, 30.0);
}

TEST(JpegImage, ReadEncodedTakesHeaderFacts) {
  TJPEGImage jpeg;
  TMemoryStream none;
  // An empty stream leaves width and height at 0 and throws nothing.
  jpeg.ReadEncoded(none);
  EXPECT_EQ(jpeg.Width(), 0);
  EXPECT_EQ(jpeg.Height(), 0);

  TMemoryStream progressive = StreamOf(MakeJpeg({.width = 33, .height = 17, .progressive = true}));
  jpeg.ReadEncoded(progressive);
  EXPECT_EQ(jpeg.Width(), 33);
  EXPECT_EQ(jpeg.Height(), 17);
  // The progressive and grayscale facts come from the header of the file read last, replacing the
  // values from the earlier read.
  EXPECT_TRUE(jpeg.ProgressiveScans());
  EXPECT_FALSE(jpeg.Data().IsGrayscale);

  TMemoryStream gray = StreamOf(MakeJpeg({.grayscale = true}));
  jpeg.ReadEncoded(gray);
  EXPECT_FALSE(jpeg.ProgressiveScans());
  EXPECT_TRUE(jpeg.Data().IsGrayscale);

  // Reading starts at the stream's position.
  TMemoryStream prefixed;
  prefixed.Write("junk", 4);
  const std::vector<uint8_t> file = MakeJpeg({.width = 9, .height = 4});
  prefixed.Write(file.data(), file.size());
  prefixed.SetPosition(4);
  // Reading begins at position 4, and EncodedBytes equals the file exactly, so the four prefix
  // bytes are neither parsed nor stored.
  jpeg.ReadEncoded(prefixed);
  EXPECT_EQ(jpeg.Width(), 9);
  EXPECT_EQ(jpeg.Data().EncodedBytes, file);
}

TEST(JpegImage, GrayscaleDecodesToAPaletteOfAtMost236Grays) {
  TMemoryStream s = StreamOf(MakeJpeg({.width = 80, .height = 60, .grayscale = true}));
  TJPEGImage jpeg;
  jpeg.ReadEncoded(s);
  const TDeviceBitmap& d = jpeg.DecodedBitmap();
  // A grayscale file decodes to 8 bits per pixel with a palette whose entries have red, green and
  // blue all equal.
  ASSERT_EQ(d.BitsPerPixel(), 8);
  ASSERT_LE(d.Palette().size(), 236u);
  for (TColor32 c : d.Palette()) {
    EXPECT_EQ(RedComponent(c), GreenComponent(c));
    EXPECT_EQ(RedComponent(c), BlueComponent(c));
  }
  std::set<uint8_t> used;
  for (int32_t y = 0; y < d.Height(); ++y) {
    for (int32_t x = 0; x < d.Width(); ++x) used.insert(d.ScanLine(y)[x]);
  }
  // More than 50 distinct indices shows a real ramp of greys. The largest index must still lie
  // inside the palette.
  EXPECT_GT(used.size(), 50u);
  EXPECT_LT(*used.rbegin(), d.Palette().size());
}

TEST(JpegImage, DamagedFiles) {
  TJPEGImage jpeg;
  TMemoryStream notJpeg = StreamOf({'G', 'I', 'F', '8', '9', 'a', 0, 0});
  try {
    jpeg.ReadEncoded(notJpeg);
    FAIL() << "a GIF header is no JPEG header";
  } catch (const EJPEG& e) {
    // MessageCode carries libjpeg's own error number, and the message text embeds that number.
    EXPECT_EQ(e.MessageCode(), JERR_NO_SOI);
    // The number as it always was, and libjpeg's own words after it.
    EXPECT_EQ(
        e.Message(),
        QStringLiteral("JPEG-Fehler #%1: Not a JPEG file: starts with 0x47 0x49").arg(JERR_NO_SOI));
  }

  std::vector<uint8_t> file = MakeJpeg({.width = 64, .height = 64});
  TMemoryStream whole = StreamOf(file);
  jpeg.ReadEncoded(whole);
  EXPECT_EQ(jpeg.DecodedBitmap().Width(), 64);
  EXPECT_FALSE(jpeg.DataMissing());
  // Cut short: the rest decodes grey, and the image tells that data went missing.
  TMemoryStream cut =
      StreamOf(std::vector<uint8_t>(file.begin(), file.begin() + file.size() * 2 / 3));
  jpeg.ReadEncoded(cut);
  EXPECT_EQ(jpeg.DecodedBitmap().Width(), 64);
  EXPECT_TRUE(jpeg.DataMissing());
  TBitmap32 drawn;
  TMemoryStream wholeAgain = StreamOf(file);
  jpeg.ReadEncoded(wholeAgain);
  // Each ReadEncoded resets DataMissing, because the flag is only set once a decode runs.
  EXPECT_FALSE(jpeg.DataMissing()) << "new bytes, no decode yet";
  TMemoryStream cutAgain =
      StreamOf(std::vector<uint8_t>(file.begin(), file.begin() + file.size() * 2 / 3));
  jpeg.ReadEncoded(cutAgain);
  drawn.Resize(64, 64);
  // DrawInto decodes too, and it sets DataMissing just as DecodedBitmap does.
  jpeg.DrawInto(drawn);
  EXPECT_TRUE(jpeg.DataMissing()) << "drawn straight into a bitmap";

  // Only the start-of-image marker: the header runs into the inserted end of image.
  TMemoryStream soiOnly = StreamOf({0xFF, 0xD8});
  // ReadEncoded itself throws here, so the header is parsed during reading rather than being
  // deferred to decoding.
  EXPECT_THROW(jpeg.ReadEncoded(soiOnly), EJPEG);

  // Scrambled entropy-coded data never crashes; libjpeg either decodes noise or fails.
  for (size_t i = file.size() / 2; i < file.size() - 2; i += 7) file[i] ^= 0x5A;
  TMemoryStream scrambled = StreamOf(file);
  jpeg.ReadEncoded(scrambled);
  // Both outcomes are accepted. The test only requires that decoding returns or throws EJPEG.
  try {
    EXPECT_EQ(jpeg.DecodedBitmap().Width(), 64);
  } catch (const EJPEG&) {
  }
}

TEST(JpegImage, HugeHeadersFailBeforeAnyPixelStore) {
  std::vector<uint8_t> file = MakeJpeg({.width = 16, .height = 16});
  // Patch the frame header (SOF0: FF C0, length, precision, height, width) to 60000 x 60000.
  for (size_t i = 0; i + 9 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      // Height sits at i + 5 and i + 6 and width at i + 7 and i + 8, each stored with its high
      // byte first.
      file[i + 5] = file[i + 7] = 0xEA;
      file[i + 6] = file[i + 8] = 0x60;
      break;
    }
  }
  QTemporaryDir dir;
  WriteFile(dir.filePath("huge.jpg"), file);
  TBitmap32 b;
  try {
    // Loading must throw before any pixel store is allocated, and the bitmap must stay empty.
    b.LoadImageFile(dir.filePath("huge.jpg"));
    FAIL() << "60000 x 60000 pixels exceed the pixel store limit";
  } catch (const Exception& e) {
    EXPECT_TRUE(e.Message().contains("60000 x 60000")) << e.what();
  }
  EXPECT_TRUE(b.IsEmpty());

  TMemoryStream s = StreamOf(file);
  TJPEGImage jpeg;
  // ReadEncoded only parses the header, so it accepts the size. The limit is enforced when
  // DecodedBitmap decodes.
  jpeg.ReadEncoded(s);
  EXPECT_EQ(jpeg.Width(), 60000);
  EXPECT_THROW(jpeg.DecodedBitmap(), EJPEG);
}

TEST(JpegImage, AnAbortingProgressHandlerLeavesNoBytes) {
  TJPEGImage jpeg;
  jpeg.TakeBitmap(Pattern(8, 8));
  std::vector<int> seen;
  // Progress is reported as 0 before encoding and 100 after it. Throwing EAbort at 100 still
  // leaves the stream empty, so the bytes reach the stream only after the last report.
  jpeg.OnProgress = [&](TJPEGImage&, TProgressStage, int percent) {
    seen.push_back(percent);
    if (percent == 100) throw EAbort();
  };
  TMemoryStream s;
  jpeg.WriteEncoded(s);
  EXPECT_EQ(s.Size(), 0);
  EXPECT_EQ(seen, (std::vector<int>{0, 100}));
}

TEST(JpegCodec, A12BitFileIsRefusedInLibjpegsWords) {
  // A photo whose frame says 12 bits per sample, which this libjpeg does not decode.
  std::vector<uint8_t> file = MakeJpeg({.width = 16, .height = 16});
  bool patched = false;
  for (size_t i = 0; i + 4 < file.size(); ++i) {
    if (file[i] == 0xFF && file[i + 1] == 0xC0) {
      // Byte i + 4 is the sample precision, which directly follows the segment's two length bytes.
      file[i + 4] = 12;
      patched = true;
      break;
    }
  }
  ASSERT_TRUE(patched);
  try {
    jpeg::ReadHeader(file.data(), file.size());
    FAIL() << "12 bits per sample are refused";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.MessageCode(), JERR_BAD_PRECISION);
    EXPECT_EQ(e.Message(), QStringLiteral("JPEG-Fehler #%1: Unsupported JPEG data precision 12")
                               .arg(JERR_BAD_PRECISION));
  }
}

TEST(JpegCodec, NoDataAtAllIsLibjpegError42) {
  try {
    // A null pointer with size 0 reaches libjpeg and is reported as its empty-input error.
    jpeg::ReadHeader(nullptr, 0);
    FAIL() << "no data is an error for libjpeg";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.MessageCode(), JERR_INPUT_EMPTY);
    EXPECT_EQ(e.Message(), "JPEG-Fehler #42: Empty input file");
  }
}

namespace {
// A progressive file whose first scan is repeated `copies` more times (libjpeg only warns).
std::vector<uint8_t> WithRepeatedFirstScan(int copies) {
  const std::vector<uint8_t> file = MakeJpeg({.width = 16, .height = 16, .progressive = true});
  size_t sos = 0;
  while (!(file[sos] == 0xFF && file[sos + 1] == 0xDA)) ++sos;
  // The SOS length is big-endian and counts its own two bytes, so end starts just past the scan
  // header.
  size_t end = sos + 2 + (size_t(file[sos + 2]) << 8 | file[sos + 3]);
  while (!(file[end] == 0xFF && file[end + 1] != 0x00 && (file[end + 1] & 0xF8) != 0xD0)) ++end;
  std::vector<uint8_t> out(file.begin(), file.begin() + std::ptrdiff_t(end));
  for (int i = 0; i < copies; ++i)
    out.insert(out.end(), file.begin() + std::ptrdiff_t(sos), file.begin() + std::ptrdiff_t(end));
  // The result is the file up to the end of its first scan, then `copies` more copies of that
  // scan, then the rest of the file. For example, copies = 2 gives the first scan three times.
  out.insert(out.end(), file.begin() + std::ptrdiff_t(end), file.end());
  return out;
}
}  // namespace

TEST(JpegCodec, TooManyScansAreRefused) {
  TJPEGImage jpeg;
  TMemoryStream some = StreamOf(WithRepeatedFirstScan(50));
  jpeg.ReadEncoded(some);
  // Fifty extra scans still decode to a full 16-pixel-wide bitmap.
  EXPECT_EQ(jpeg.DecodedBitmap().Width(), 16);

  TMemoryStream hostile = StreamOf(WithRepeatedFirstScan(jpeg::kMaxScans));
  // kMaxScans extra copies plus the file's own scans exceed the limit. Reading still succeeds, and
  // the refusal comes only from DecodedBitmap.
  jpeg.ReadEncoded(hostile);
  try {
    jpeg.DecodedBitmap();
    FAIL() << "more than the scan limit must be refused";
  } catch (const EJPEG& e) {
    EXPECT_EQ(e.Message(),
              QStringLiteral("The JPEG file has more than %1 scans").arg(jpeg::kMaxScans));
  }
}
