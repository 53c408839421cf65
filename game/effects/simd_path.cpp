#include "game/effects/simd_path.h"

namespace starvane {

bool SimdPathAvailable(SimdPath path) {
  if (path == SimdPath::kAvx2) {
    return __builtin_cpu_supports("avx2") && __builtin_cpu_supports("fma");
  }
  return true;
}

SimdPath BestSimdPath() {
  static const SimdPath best =
      SimdPathAvailable(SimdPath::kAvx2) ? SimdPath::kAvx2 : SimdPath::kScalar;
  return best;
}

}  // namespace starvane
