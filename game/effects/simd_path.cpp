/*
 * Asks the processor which wide loops it can run; BestSimdPath tries the widest first and keeps
 * its answer for the rest of the run.
 */
#include "game/effects/simd_path.h"

#include <initializer_list>

namespace starvane {

bool SimdPathAvailable(SimdPath path) {
  const bool avx2 = __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  switch (path) {
    case SimdPath::kAvx512:
      // AVX2 and FMA are required as well, since HasAvx2 answers true for this path.
      return avx2 && __builtin_cpu_supports("avx512f");
    case SimdPath::kAvx2:
      return avx2;
    case SimdPath::kScalar:
      return true;
  }
  return false;
}

SimdPath BestSimdPath() {
  static const SimdPath best = [] {
    for (SimdPath path : {SimdPath::kAvx512, SimdPath::kAvx2}) {
      if (SimdPathAvailable(path)) {
        return path;
      }
    }
    return SimdPath::kScalar;
  }();
  return best;
}

}  // namespace starvane
