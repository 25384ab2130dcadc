// SPDX-License-Identifier: GPL-3.0-or-later
#include "Contributions.h"
#include "KernelResampler.h"
#include "PixelCombine.h"
#include "StretchPlan.h"

#include <algorithm>
#include <cassert>
#include <vector>

namespace lumvale {

void ResampleWithKernel(TBitmap32& dst, const TRect& dstRect, const TRect& clip, TBitmap32& src,
                        const TRect& srcRect, const TCustomKernel& kernel, TDrawMode drawMode,
                        const TPixelCombineEvent& combine) {
  assert(&dst != &src && "a stretch reads and writes distinct bitmaps");
  const TPixelCombiner combiner(drawMode, src, combine);
  // With master alpha 0, BlendColor gets a = (A x 0 + 127) / 255 = 0, so each channel and the
  // alpha stay as they were. The whole blend would write dst unchanged, so it is skipped.
  if (combiner.Mode() == TDrawMode::dmBlend && src.MasterAlpha == 0) return;

  const auto mapX = BuildContributions(dstRect.Left, dstRect.Right, clip.Left, clip.Right,
                                       srcRect.Left, srcRect.Right, kernel);
  const auto mapY = BuildContributions(dstRect.Top, dstRect.Bottom, clip.Top, clip.Bottom,
                                       srcRect.Top, srcRect.Bottom, kernel);
  // A null or empty map means no destination pixel of the clip gets a source, so nothing is
  // written.
  if (!mapX || !mapY || mapX->empty() || mapY->empty()) return;

  TStretchPlan plan(*mapX, *mapY, clip.Top, src.Height(), kernel.ClampsOutput());
  const bool direct = combiner.Mode() == TDrawMode::dmOpaque;
  // Opaque mode writes straight into dst's rows. Other modes first collect each row in colours and
  // combine it in done, so colours stays empty when writing directly.
  std::vector<TColor32> colours(direct ? 0 : size_t(clip.Width()));
  const int32_t spanLo = plan.SpanLo();
  const TStretchPlan::RowAt rowAt = [&](int32_t y) {
    // Rows start at spanLo because the lists' first columns are relative to the sums, which begin
    // at that source column.
    return reinterpret_cast<const uint8_t*>(src.RowPointer(y) + spanLo);
  };
  const TStretchPlan::Output output = [&](int32_t y) {
    return direct ? dst.RowPointer(y) + clip.Left : colours.data();
  };
  const TStretchPlan::Done done = [&](int32_t y, TColor32* row) {
    if (!direct) combiner.CombineRow(row, dst.RowPointer(y) + clip.Left, clip.Width());
  };
  // The callbacks hold references to locals of this call, so they stay valid only within this
  // loop.
  for (int32_t g = 0; g < plan.Groups(); ++g) plan.RunGroup(g, rowAt, output, done);
}

}  // namespace lumvale
