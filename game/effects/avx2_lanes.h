// Eight-lane helpers of the effects' AVX2 forms. Each does the scalar operation of every
// lane, rounded the same way, so a wide loop built from them gives the scalar bits.
// The functions here are built for AVX2 and FMA: only code on that path may call them.
#pragma once

#include <immintrin.h>

#include "game/effects/simd_path.h"

namespace starvane::avx2 {

STARVANE_AVX2 inline __m256 Set(float v) {
  return _mm256_set1_ps(v);
}

STARVANE_AVX2 inline __m256 Negate(__m256 v) {
  return _mm256_xor_ps(v, Set(-0.0f));
}

// ClampBelow: the value where (limit - value) >= 0, else the substitute (NaN included).
STARVANE_AVX2 inline __m256 ClampBelow8(__m256 value, float limit, float substitute) {
  const __m256 keep = _mm256_cmp_ps(_mm256_sub_ps(Set(limit), value), Set(0.0f), _CMP_GE_OQ);
  return _mm256_blendv_ps(Set(substitute), value, keep);
}

// `changed` in the lanes of `mask`, `unchanged` in the others.
STARVANE_AVX2 inline __m256 Where(__m256 mask, __m256 changed, __m256 unchanged) {
  return _mm256_blendv_ps(unchanged, changed, mask);
}

}  // namespace starvane::avx2
