// The two forms of the effects' wide loops: a scalar one that runs everywhere, and one
// that takes eight lanes at once where the processor has AVX2 and FMA. Both give the same
// bits, so the choice never shows in a frame.
#pragma once

namespace starvane {

enum class SimdPath { kScalar, kAvx2 };

// Whether this processor can take `path`.
bool SimdPathAvailable(SimdPath path);
// The fastest available path.
SimdPath BestSimdPath();

}  // namespace starvane
