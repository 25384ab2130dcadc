// SPDX-License-Identifier: GPL-3.0-or-later
#include "ResamplePasses.h"

namespace lumvale::resample {

// Unsigned arithmetic makes the modulo-2^32 wrap-around defined; for every table the resampler
// builds the sums stay far inside the signed 32-bit range anyway.
void VerticalPassScalar(const uint8_t* const* rows, const int32_t* weights, int32_t count,
                        int32_t* sums, size_t n) {
  // Reading the sums as unsigned lets each byte's total wrap modulo 2^32 while it accumulates; the
  // bits are the same as the signed results the other versions store.
  auto* s = reinterpret_cast<uint32_t*>(sums);
  // The totals are zeroed first because the loop below only adds to them. n counts bytes, so a
  // pixel takes four entries: blue, green, red and alpha.
  for (size_t i = 0; i < n; ++i) s[i] = 0;
  for (int32_t k = 0; k < count; ++k) {
    const uint32_t w = uint32_t(weights[k]);
    // A zero weight adds nothing, so skipping its row saves a full pass and leaves every sum
    // unchanged.
    if (w == 0) continue;
    const uint8_t* row = rows[k];
    for (size_t i = 0; i < n; ++i) s[i] += row[i] * w;
  }
}

void VerticalQuadsScalar(const uint8_t* const* rows, int32_t quads, const uint32_t* weightsA,
                         const uint32_t* weightsB, int32_t* sumsA, int32_t* sumsB, size_t n,
                         size_t from) {
  // Starting at from lets VerticalQuadsAvx512 hand over only the bytes left after its last full
  // block of 64.
  for (size_t i = from; i < n; ++i) {
    uint32_t a = 0, b = 0;
    for (int32_t k = 0; k < 4 * quads; ++k) {
      const uint32_t p = rows[k][i];
      // The weight of row k is signed byte k % 4 of word k / 4. For example, k = 5 uses bits 8..15
      // of weightsA[1], and a byte of 0xFF there counts as -1 through the int8_t cast.
      const int shift = 8 * (k % 4);
      a += p * uint32_t(int8_t(weightsA[k / 4] >> shift));
      b += p * uint32_t(int8_t(weightsB[k / 4] >> shift));
    }
    sumsA[i] = int32_t(a);
    sumsB[i] = int32_t(b);
  }
}

template <bool Clamp>
void HorizontalPassScalar(const int32_t* sums, const DenseList* lists, const int32_t* weights,
                          int32_t width, TColor32* out) {
  for (int32_t x = 0; x < width; ++x) {
    const DenseList& list = lists[x];
    // Each source column holds four sums, so the list's first column starts 4 * first entries in,
    // and s moves four entries per weight.
    const auto* s = reinterpret_cast<const uint32_t*>(sums) + 4 * size_t(list.first);
    const int32_t* w = weights + list.offset;
    uint32_t b = 0, g = 0, r = 0, a = 0;
    for (int32_t k = 0; k < list.count; ++k, s += 4) {
      const uint32_t wk = uint32_t(w[k]);
      b += wk * s[0];
      g += wk * s[1];
      r += wk * s[2];
      a += wk * s[3];
    }
    // Each PackChannel gives 0..255, and the shifts put blue in the low byte and alpha in the top.
    // For example, a blue sum of 0x7F8000 becomes 0x7F.
    out[x] = PackChannel<Clamp>(int32_t(b)) | PackChannel<Clamp>(int32_t(g)) << 8 |
             PackChannel<Clamp>(int32_t(r)) << 16 | PackChannel<Clamp>(int32_t(a)) << 24;
  }
}

// Both Clamp values are built here, since the header declares the template without its body.
template void HorizontalPassScalar<true>(const int32_t*, const DenseList*, const int32_t*, int32_t,
                                         TColor32*);
template void HorizontalPassScalar<false>(const int32_t*, const DenseList*, const int32_t*, int32_t,
                                          TColor32*);

bool HaveAvx2() {
  return __builtin_cpu_supports("avx2");
}

}  // namespace lumvale::resample
