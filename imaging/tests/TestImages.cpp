// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestImages.h"

#include <QFile>

#include <cstdio>
#include <cstring>
#include <stdexcept>

#include <jpeglib.h>

namespace lumvale::test {

namespace {

// libjpeg's compressor over rows made by fillRow, with its defaults and what configure sets.
std::vector<uint8_t> Compress(int width, int height, int components, J_COLOR_SPACE space,
                              const std::function<void(jpeg_compress_struct&)>& configure,
                              const std::function<void(int y, uint8_t* row)>& fillRow) {
  jpeg_compress_struct c{};
  jpeg_error_mgr err{};
  c.err = jpeg_std_error(&err);
  jpeg_create_compress(&c);
  unsigned char* out = nullptr;
  unsigned long size = 0;
  // libjpeg allocates out and sets size as compression runs; the buffer is copied into bytes and
  // freed only after the compressor is destroyed.
  jpeg_mem_dest(&c, &out, &size);
  c.image_width = JDIMENSION(width);
  c.image_height = JDIMENSION(height);
  c.input_components = components;
  c.in_color_space = space;
  // jpeg_set_defaults reads in_color_space, so it must come after the fields above. It runs before
  // configure so that configure's settings override the defaults.
  jpeg_set_defaults(&c);
  configure(c);
  jpeg_start_compress(&c, TRUE);
  std::vector<uint8_t> row(size_t(width) * size_t(components));
  for (int y = 0; y < height; ++y) {
    fillRow(y, row.data());
    JSAMPROW p = row.data();
    // One scanline per call. fillRow reuses the same buffer for every row, so bytes it does not
    // write keep the previous row's values.
    jpeg_write_scanlines(&c, &p, 1);
  }
  jpeg_finish_compress(&c);
  std::vector<uint8_t> bytes(out, out + size);
  jpeg_destroy_compress(&c);
  std::free(out);
  return bytes;
}

}  // namespace

std::vector<uint8_t> EncodeJpeg(int width, int height, int components, bool progressive,
                                int quality,
                                const std::function<void(int y, uint8_t* row)>& fillRow) {
  return Compress(
      width, height, components, components == 1 ? JCS_GRAYSCALE : JCS_RGB,
      [&](jpeg_compress_struct& c) {
        // TRUE forces baseline quantisation tables, each entry limited to 8 bits.
        jpeg_set_quality(&c, quality, TRUE);
        if (progressive) jpeg_simple_progression(&c);
      },
      fillRow);
}

std::vector<uint8_t> EncodeCmykJpeg(int width, int height, bool adobeMarker,
                                    const std::function<void(int y, uint8_t* row)>& fillRow) {
  return Compress(
      width, height, 4, JCS_CMYK,
      [&](jpeg_compress_struct& c) {
        // Setting the JPEG colour space to CMYK stores the four channels as given instead of
        // converting them.
        jpeg_set_colorspace(&c, JCS_CMYK);
        c.write_Adobe_marker = adobeMarker;
        jpeg_set_quality(&c, 95, TRUE);
      },
      fillRow);
}

std::vector<uint8_t> ReferenceCmykDecode(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), static_cast<unsigned long>(jpeg.size()));
  jpeg_read_header(&d, TRUE);
  // Asking for CMYK output returns the channels as stored, decoded with the floating-point DCT.
  d.out_color_space = JCS_CMYK;
  d.dct_method = JDCT_FLOAT;
  jpeg_start_decompress(&d);
  std::vector<uint8_t> pixels(size_t(d.output_width) * d.output_height * 4);
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = pixels.data() + size_t(d.output_scanline) * d.output_width * 4;
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels;
}

std::vector<uint8_t> WithSegments(const std::vector<uint8_t>& jpeg,
                                  const std::vector<Segment>& segments) {
  // The first two bytes are the start-of-image marker; the segments go after it in the order
  // given, followed by the rest of the file.
  std::vector<uint8_t> out(jpeg.begin(), jpeg.begin() + 2);  // the start marker
  for (const Segment& s : segments) {
    // The length field counts its own two bytes but not the marker. A 14-byte payload is written
    // as FF, marker, 0x00, 0x10, then the payload.
    const size_t length = s.payload.size() + 2;
    out.insert(out.end(), {0xFF, uint8_t(s.marker), uint8_t(length >> 8), uint8_t(length)});
    out.insert(out.end(), s.payload.begin(), s.payload.end());
  }
  out.insert(out.end(), jpeg.begin() + 2, jpeg.end());
  return out;
}

std::vector<uint8_t> MakeJpeg(const JpegPicture& picture) {
  const int components = picture.grayscale ? 1 : 3;
  return EncodeJpeg(picture.width, picture.height, components, picture.progressive, picture.quality,
                    [&](int y, uint8_t* row) {
                      for (int x = 0; x < picture.width; ++x) {
                        // For a width of 64, x = 63 gives 63 × 255 / 63 = 255. Green ramps the
                        // same way down the picture, and blue alternates 200 and 40 on 8 by 8
                        // cells.
                        const uint8_t r = uint8_t(x * 255 / std::max(picture.width - 1, 1));
                        const uint8_t g = uint8_t(y * 255 / std::max(picture.height - 1, 1));
                        const uint8_t b = ((x / 8 + y / 8) % 2) ? 200 : 40;
                        if (picture.grayscale) {
                          // Gray is the plain integer mean of the three, for example (255 + 0 +
                          // 40) / 3 = 98.
                          row[x] = uint8_t((r + g + b) / 3);
                        } else {
                          row[3 * x] = r;
                          row[3 * x + 1] = g;
                          row[3 * x + 2] = b;
                        }
                      }
                    });
}

std::vector<TColor32> ReferenceDecode(const std::vector<uint8_t>& jpeg, int& width, int& height) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  d.dct_method = JDCT_FLOAT;
  d.do_block_smoothing = TRUE;
  // BGRX output writes four bytes per pixel with the fourth set to 0xFF. The rows below are
  // written straight into the TColor32 vector, four bytes per pixel.
  d.out_color_space = JCS_EXT_BGRX;
  jpeg_start_decompress(&d);
  width = int(d.output_width);
  height = int(d.output_height);
  std::vector<TColor32> pixels(size_t(width) * size_t(height));
  while (d.output_scanline < d.output_height) {
    JSAMPROW row = reinterpret_cast<JSAMPROW>(pixels.data() + size_t(d.output_scanline) * width);
    jpeg_read_scanlines(&d, &row, 1);
  }
  jpeg_finish_decompress(&d);
  jpeg_destroy_decompress(&d);
  return pixels;
}

bool HasMultipleScans(const std::vector<uint8_t>& jpeg) {
  jpeg_decompress_struct d{};
  jpeg_error_mgr err{};
  d.err = jpeg_std_error(&err);
  jpeg_create_decompress(&d);
  jpeg_mem_src(&d, jpeg.data(), jpeg.size());
  jpeg_read_header(&d, TRUE);
  // Only the header is read, which is enough for libjpeg to report whether the file has several
  // scans.
  const bool multiple = jpeg_has_multiple_scans(&d);
  jpeg_destroy_decompress(&d);
  return multiple;
}

void WriteFile(const QString& path, const std::vector<uint8_t>& bytes) {
  QFile f(path);
  // A file that cannot be opened throws; the QFile closes when it leaves scope.
  if (!f.open(QIODevice::WriteOnly)) throw std::runtime_error("cannot write test file");
  f.write(reinterpret_cast<const char*>(bytes.data()), qint64(bytes.size()));
}

void Fill(TBitmap32& bitmap, int32_t width, int32_t height, const std::vector<TColor32>& colours) {
  bitmap.Resize(width, height);
  // Stops at whichever is shorter, colours or the pixel count: extra colours are ignored, and
  // pixels past the end of colours keep whatever Resize left.
  for (size_t i = 0; i < colours.size() && i < size_t(width) * size_t(height); ++i) {
    bitmap.Bits()[i] = colours[i];
  }
}

void FillRandom(TBitmap32& bitmap, int32_t width, int32_t height, uint32_t seed, bool opaque) {
  bitmap.Resize(width, height);
  // The state is derived from the seed and advanced by three shift-and-xor steps per pixel, so the
  // same seed always gives the same pixels.
  uint32_t s = seed * 2654435761u + 1;
  for (size_t i = 0; i < size_t(width) * size_t(height); ++i) {
    s ^= s << 13;
    s ^= s >> 17;
    s ^= s << 5;
    // opaque forces the top byte to 0xFF and leaves the low 24 bits random.
    bitmap.Bits()[i] = opaque ? (s | 0xFF000000u) : s;
  }
}

std::string Grid(const TBitmap32& bitmap) {
  std::string out;
  // Eight hex digits, a space and the terminating zero fit in 12 bytes.
  char cell[12];
  for (int32_t y = 0; y < bitmap.Height(); ++y) {
    for (int32_t x = 0; x < bitmap.Width(); ++x) {
      std::snprintf(cell, sizeof cell, "%08X ", bitmap.RowPointer(y)[x]);
      out += cell;
    }
    // One line of text per bitmap row.
    out += '\n';
  }
  return out;
}

}  // namespace lumvale::test
