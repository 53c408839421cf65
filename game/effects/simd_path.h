// The forms of the effects' wide loops: a scalar one that runs everywhere, one that takes
// eight lanes at once where the processor has AVX2 and FMA, and for the particle pulls one
// of sixteen lanes where it has AVX-512 too. All give the same bits, so the choice never
// shows in a frame. A loop without a sixteen-lane form takes its eight-lane one there.
#pragma once

#define STARVANE_AVX2 __attribute__((target("avx2,fma")))
// A helper a pass inlines, so that it takes the build of the pass, and the same for the
// pass's lambda.
#define STARVANE_INLINE [[gnu::always_inline]] inline
#define STARVANE_INLINE_LAMBDA __attribute__((always_inline))

namespace starvane {

enum class SimdPath { kScalar, kAvx2, kAvx512 };

// Whether this processor can take `path`.
bool SimdPathAvailable(SimdPath path);
// The fastest available path.
SimdPath BestSimdPath();
// Whether `path` has the eight-lane instructions (AVX2 and FMA).
inline bool HasAvx2(SimdPath path) {
  return path != SimdPath::kScalar;
}

template <typename Pass>
STARVANE_AVX2 void RunBuiltForAvx2(const Pass& pass) {
  pass();
}

// Runs `pass` (a lambda marked always-inline, whose helpers are too) built for AVX2 and
// FMA where the processor has them, else as built. Scalar code gains by it too: std::fma
// is then one instruction rather than a library call, and rounds once either way.
template <typename Pass>
void RunOnBestPath(const Pass& pass) {
  if (HasAvx2(BestSimdPath())) {
    RunBuiltForAvx2(pass);
  } else {
    pass();
  }
}

}  // namespace starvane
