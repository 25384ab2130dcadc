// SPDX-License-Identifier: GPL-3.0-or-later
#include "VectorState.h"

namespace lumvale {

void ClearUpperVectorState() {
  // The processor is asked once, on the first call; later calls only test the flag.
  static const bool avx = __builtin_cpu_supports("avx");
  if (avx) asm volatile("vzeroupper" ::: "memory");
}

}  // namespace lumvale
