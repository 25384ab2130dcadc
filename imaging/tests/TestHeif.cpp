// SPDX-License-Identifier: GPL-3.0-or-later
#include "TestHeif.h"

#include "HeifHandles.h"

#include <libheif/heif.h>

#include <algorithm>
#include <cmath>
#include <memory>
#include <stdexcept>

namespace lumvale::test {

namespace {

using namespace heiftools;

// Fills one default pixel scaled to maximum. Red ramps from 0 at the left to maximum at the right,
// and green does the same from top to bottom. Blue alternates between maximum and a quarter of it
// on 8 by 8 cells. std::max keeps a one-pixel-wide or one-pixel-high picture from dividing by
// zero. For 8 bits the alpha runs from 127 at the top left to 127 + 128 = 255 at the bottom right.
void Pattern(int x, int y, int width, int height, int maximum, uint16_t rgba[4]) {
  rgba[0] = uint16_t(x * maximum / std::max(width - 1, 1));
  rgba[1] = uint16_t(y * maximum / std::max(height - 1, 1));
  rgba[2] = uint16_t(((x / 8 + y / 8) % 2) ? maximum : maximum / 4);
  // Half transparent at the top left to opaque at the bottom right.
  rgba[3] = uint16_t(maximum / 2 + (x + y) * (maximum - maximum / 2) / std::max(width + height - 2, 1));
}

// libheif's write callback appends each chunk the context writes to the vector passed as userdata,
// so the bytes accumulate in the order libheif writes them; it reports success for every chunk.
heif_error Collect(heif_context*, const void* data, size_t size, void* userdata) {
  auto* out = static_cast<std::vector<uint8_t>*>(userdata);
  const auto* bytes = static_cast<const uint8_t*>(data);
  out->insert(out->end(), bytes, bytes + size);
  return heif_error{heif_error_Ok, heif_suberror_Unspecified, "ok"};
}

}  // namespace

bool CanEncodeHeif(bool av1) {
  return heif_have_encoder_for_format(av1 ? heif_compression_AV1 : heif_compression_HEVC) != 0;
}

std::vector<uint8_t> EncodeHeif(const HeifPicture& p) {
  // Depths above 8 use libheif's 16-bit little-endian interleaved layouts, two bytes per channel,
  // so 10- and 12-bit values need no packing.
  const bool deep = p.bitDepth > 8;
  const heif_chroma chroma =
      deep ? (p.alpha ? heif_chroma_interleaved_RRGGBBAA_LE : heif_chroma_interleaved_RRGGBB_LE)
           : (p.alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB);
  heif_image* raw = nullptr;
  Check(heif_image_create(p.width, p.height, heif_colorspace_RGB, chroma, &raw), "create");
  Image image(raw);
  Check(heif_image_add_plane(image.get(), heif_channel_interleaved, p.width, p.height, p.bitDepth),
        "plane");
  int stride = 0;
  uint8_t* plane = heif_image_get_plane(image.get(), heif_channel_interleaved, &stride);
  const int channels = p.alpha ? 4 : 3;
  // For example 8 bits gives 255 and 10 bits gives 1023; the default pattern scales to this, while
  // values from p.pixel are written as given.
  const int maximum = (1 << p.bitDepth) - 1;
  for (int y = 0; y < p.height; ++y) {
    // Rows are addressed through libheif's stride, which may be wider than the width times the
    // bytes per pixel.
    uint8_t* row = plane + size_t(y) * size_t(stride);
    for (int x = 0; x < p.width; ++x) {
      uint16_t rgba[4];
      if (p.pixel) p.pixel(x, y, rgba);
      else Pattern(x, y, p.width, p.height, maximum, rgba);
      for (int c = 0; c < channels; ++c) {
        if (deep) {
          // Low byte first, as the _LE layouts require: 1023 is written as 0xFF, 0x03.
          row[(x * channels + c) * 2] = uint8_t(rgba[c] & 0xFF);
          row[(x * channels + c) * 2 + 1] = uint8_t(rgba[c] >> 8);
        } else {
          // At 8 bits only the low byte of each 16-bit value is kept.
          row[x * channels + c] = uint8_t(rgba[c]);
        }
      }
    }
  }
  if (!p.icc.empty()) {
    Check(heif_image_set_raw_color_profile(image.get(), "prof", p.icc.data(), p.icc.size()),
          "icc");
  }
  Nclx nclx;
  // A zero primaries value leaves nclx empty, so no nclx profile is set on the image or on the
  // encoding options. Otherwise the profile gets the given primaries and transfer, BT.601 matrix
  // coefficients and full range.
  if (p.nclxPrimaries != 0) {
    nclx.reset(heif_nclx_color_profile_alloc());
    Check(heif_nclx_color_profile_set_color_primaries(nclx.get(), uint16_t(p.nclxPrimaries)),
          "primaries");
    Check(heif_nclx_color_profile_set_transfer_characteristics(nclx.get(),
                                                               uint16_t(p.nclxTransfer)),
          "transfer");
    nclx->matrix_coefficients = heif_matrix_coefficients_ITU_R_BT_601_6;
    nclx->full_range_flag = 1;
    Check(heif_image_set_nclx_color_profile(image.get(), nclx.get()), "nclx");
  }

  Context context(heif_context_alloc());
  heif_encoder* rawEncoder = nullptr;
  Check(heif_context_get_encoder_for_format(
            context.get(), p.av1 ? heif_compression_AV1 : heif_compression_HEVC, &rawEncoder),
        "encoder");
  Encoder encoder(rawEncoder);
  heif_encoder_set_logging_level(encoder.get(), 0);
  // x265 encodes on a thread pool of its own, synchronised in ways ThreadSanitizer cannot see;
  // the tests' small pictures need none.
  if (!p.av1) {
    Check(heif_encoder_set_parameter_string(encoder.get(), "x265:pools", "none"), "x265 pools");
    Check(heif_encoder_set_parameter_string(encoder.get(), "x265:frame-threads", "1"),
          "x265 frame threads");
  }
  if (p.lossless) {
    Check(heif_encoder_set_lossless(encoder.get(), 1), "lossless");
  } else {
    Check(heif_encoder_set_lossy_quality(encoder.get(), 80), "quality");
  }
  EncodingOptions options(heif_encoding_options_alloc());
  // EXIF numbers 1 to 8 are cast straight to libheif's orientation, which uses the same numbering.
  options->image_orientation = heif_orientation(p.orientation);
  if (nclx) {
    // The options point at nclx, so it must stay alive until the encode call below returns.
    // Clearing the compatibility workaround keeps libheif from leaving the nclx profile out of the
    // file.
    options->output_nclx_profile = nclx.get();
    options->macOS_compatibility_workaround_no_nclx_profile = 0;
  }
  heif_image_handle* rawHandle = nullptr;
  Check(heif_context_encode_image(context.get(), image.get(), encoder.get(), options.get(),
                                  &rawHandle),
        "encode");
  Handle handle(rawHandle);
  if (!p.exif.empty()) {
    // The block handed to libheif is the six-byte "Exif" header followed by the TIFF structure
    // from p.exif.
    std::vector<uint8_t> block = {'E', 'x', 'i', 'f', 0, 0};
    block.insert(block.end(), p.exif.begin(), p.exif.end());
    Check(heif_context_add_exif_metadata(context.get(), handle.get(), block.data(),
                                         int(block.size())),
          "exif");
  }
  if (!p.xmp.empty()) {
    Check(heif_context_add_XMP_metadata(context.get(), handle.get(), p.xmp.data(),
                                        int(p.xmp.size())),
          "xmp");
  }
  std::vector<uint8_t> out;
  // Version 1 of libheif's writer interface; the output vector reaches Collect as its userdata.
  heif_writer writer{1, &Collect};
  Check(heif_context_write(context.get(), &writer, &out), "write");
  return out;
}

HeifPixels ReferenceHeifDecode(const std::vector<uint8_t>& file, bool applyTransformations) {
  Context context(heif_context_alloc());
  // Reading without a copy requires the caller's file bytes to outlive context, which is released
  // when this function returns.
  Check(heif_context_read_from_memory_without_copy(context.get(), file.data(), file.size(),
                                                   nullptr),
        "read");
  heif_image_handle* rawHandle = nullptr;
  Check(heif_context_get_primary_image_handle(context.get(), &rawHandle), "primary");
  Handle handle(rawHandle);
  DecodingOptions options(heif_decoding_options_alloc());
  // With transformations ignored, the pixels come back in stored orientation, before the file's
  // rotation and mirror.
  options->ignore_transformations = !applyTransformations;
  // Deep files are converted to 8 bits, so every channel in the result is one byte.
  options->convert_hdr_to_8bit = 1;
  const bool alpha = heif_image_handle_has_alpha_channel(handle.get()) != 0;
  heif_image* rawImage = nullptr;
  Check(heif_decode_image(handle.get(), &rawImage, heif_colorspace_RGB,
                          alpha ? heif_chroma_interleaved_RGBA : heif_chroma_interleaved_RGB,
                          options.get()),
        "decode");
  Image image(rawImage);
  HeifPixels pixels;
  pixels.width = heif_image_get_width(image.get(), heif_channel_interleaved);
  pixels.height = heif_image_get_height(image.get(), heif_channel_interleaved);
  pixels.channels = alpha ? 4 : 3;
  int stride = 0;
  const uint8_t* plane = heif_image_get_plane_readonly(image.get(), heif_channel_interleaved, &stride);
  for (int y = 0; y < pixels.height; ++y) {
    const uint8_t* row = plane + size_t(y) * size_t(stride);
    // Only width times channels bytes of each row are copied, dropping any stride padding, so
    // bytes is packed row after row.
    pixels.bytes.insert(pixels.bytes.end(), row, row + pixels.width * pixels.channels);
  }
  return pixels;
}

std::vector<TColor32> OverWhite(const HeifPixels& p) {
  std::vector<TColor32> out;
  out.reserve(p.bytes.size() / size_t(p.channels));
  for (size_t i = 0; i < p.bytes.size(); i += size_t(p.channels)) {
    // Three-channel pixels count as opaque. A channel of 0 at alpha 128 gives 255 × 127/255 = 127
    // over white, and at alpha 255 every channel is unchanged.
    const double a = p.channels == 4 ? p.bytes[i + 3] / 255.0 : 1.0;
    auto over = [&](uint8_t c) { return uint8_t(std::lround(c * a + 255 * (1 - a))); };
    out.push_back(Color32(over(p.bytes[i]), over(p.bytes[i + 1]), over(p.bytes[i + 2])));
  }
  return out;
}

}  // namespace lumvale::test
