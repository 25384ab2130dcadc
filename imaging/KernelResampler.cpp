// SPDX-License-Identifier: GPL-3.0-or-later
#include "KernelResampler.h"

namespace lumvale {

TKernelResampler::TKernelResampler(TBitmap32& bitmap)
    : TBitmap32Resampler(bitmap), kernel_(std::make_unique<TBoxKernel>()) {}

void TKernelResampler::ResampleArea(TBitmap32& dst, const TRect& dstRect, const TRect& dstClip,
                                    TBitmap32& src, const TRect& srcRect, TDrawMode drawMode,
                                    const TPixelCombineEvent& combine) {
  ResampleWithKernel(dst, dstRect, dstClip, src, srcRect, *kernel_, drawMode, combine);
}

void TKernelResampler::AssignTo(TCustomResampler& target) const {
  // The base properties are copied first. The kernel-specific ones are copied only when target is
  // a TKernelResampler.
  TBitmap32Resampler::AssignTo(target);
  if (auto* k = dynamic_cast<TKernelResampler*>(&target)) {
    // The class name is set first so that the target holds a kernel of this class before its
    // parameters are copied into it.
    k->SetKernelClassName(KernelClassName());
    kernel_->AssignTo(k->Kernel());
    k->SetKernelMode(kernelMode_);
    k->SetTableSize(tableSize_);
  }
}

void TKernelResampler::SetKernelClassName(std::string_view className) {
  if (className == kernel_->ClassName()) return;
  if (auto kernel = CreateKernelByName(className)) SetKernel(std::move(kernel));
}

void TKernelResampler::SetKernel(std::unique_ptr<TCustomKernel> kernel) {
  if (!kernel || kernel == kernel_) return;
  kernel_ = std::move(kernel);
  Changed();
}

void TKernelResampler::SetKernelMode(TKernelMode mode) {
  if (mode == kernelMode_) return;
  kernelMode_ = mode;
  Changed();
}

void TKernelResampler::SetTableSize(int32_t size) {
  // The value is raised to at least 2 before the comparison: 0 and 1 both store 2.
  size = std::max(size, 2);
  if (size == tableSize_) return;
  tableSize_ = size;
  Changed();
}

TKernelResampler& InstallLanczosResampler(TBitmap32& bitmap) {
  auto& resampler = TBitmap32Resampler::Create<TKernelResampler>(bitmap);
  auto kernel = std::make_unique<TLanczosKernel>();
  // The width is set before the kernel is handed over, because a kernel parameter changed after
  // SetKernel notifies nothing.
  kernel->SetWidth(3.0f);
  resampler.SetKernel(std::move(kernel));
  resampler.SetKernelMode(TKernelMode::kmDynamic);
  resampler.SetTableSize(32);
  return resampler;
}

}  // namespace lumvale
