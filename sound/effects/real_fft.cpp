/*
 * Transforms the array in place: the samples are first put into bit-reversed order, then short
 * transforms are merged into longer ones until one covers the whole array, and finally the scale
 * is applied. The stages share the array and depend on that order, since each reads what the
 * shorter ones left.
 */
#include "sound/effects/real_fft.h"

#include <cmath>
#include <utility>

namespace starvane {
namespace {

constexpr uint32_t kN = kRealFftSize;

// j follows i with its nine bits reversed, so i = 1 pairs with 256 and i = 2 with 128. Swapping
// only when i < j keeps a pair from being swapped back.
void BitReverse(std::array<float, kN>& x) {
  uint32_t j = 0;
  // The last index is its own mirror and is left out; advancing j from all ones would bring k to 0
  // and the inner loop would never end.
  for (uint32_t i = 0; i < kN - 1; ++i) {
    if (i < j) {
      std::swap(x[i], x[j]);
    }
    uint32_t k = kN / 2;
    while (k <= j) {
      j -= k;
      k /= 2;
    }
    j += k;
  }
}

// Covers only the pairs that the split-radix scheme needs: starts 0, 4, 8 and so on, then 6, 22,
// 38, then 30, 94. The pair at 2 is skipped because the length-4 stage takes it in as single
// values.
void LengthTwoButterflies(std::array<float, kN>& x) {
  uint32_t start = 0;
  uint32_t stride = 4;
  do {
    for (uint32_t i = start; i < kN; i += stride) {
      const float t = x[i];
      x[i] = t + x[i + 1];
      x[i + 1] = t - x[i + 1];
    }
    start = 2 * stride - 2;
    stride *= 4;
  } while (start < kN);
}

// Runs `butterfly(i0)` over the groups of one L-shaped stage of length `length`.
template <typename Butterfly>
void ForEachGroup(uint32_t length, Butterfly&& butterfly) {
  uint32_t start = 0;
  uint32_t stride = 2 * length;
  do {
    for (uint32_t i0 = start; i0 < kN; i0 += stride) {
      butterfly(i0);
    }
    // For length 4 the starts are 0, 8, 16 and so on, then 12, 44, 76; the blocks left out are
    // consumed by longer stages.
    start = 2 * stride - length;
    stride *= 4;
  } while (start < kN);
}

void LShapedStage(std::array<float, kN>& x, uint32_t length, const SpectrumTuning& tuning) {
  const uint32_t quarter = length / 4;
  const uint32_t eighth = length / 8;
  const float h = 1.0f / std::sqrt(tuning.sqrt_constant);
  ForEachGroup(length, [&](uint32_t i0) {
    uint32_t i1 = i0;
    uint32_t i2 = i1 + quarter;
    uint32_t i3 = i2 + quarter;
    uint32_t i4 = i3 + quarter;
    float t1 = x[i4] + x[i3];
    x[i4] = x[i4] - x[i3];
    x[i3] = x[i1] - t1;
    x[i1] = x[i1] + t1;
    // At length 4 an eighth is 0, so this step would process the same four elements a second time.
    if (quarter != 1) {
      i1 += eighth;
      i2 += eighth;
      i3 += eighth;
      i4 += eighth;
      t1 = (x[i3] + x[i4]) * h;
      const float t2 = (x[i3] - x[i4]) * h;
      x[i4] = x[i2] - t1;
      x[i3] = -x[i2] - t1;
      x[i2] = x[i1] - t2;
      x[i1] = x[i1] + t2;
    }
  });

  const float angle_step = tuning.full_turn / static_cast<float>(length);
  // The first and middle elements of each quarter are done above, so this loop is empty for
  // lengths 4 and 8 and runs once for 16.
  for (uint32_t j = 2; j <= eighth; ++j) {
    const float a = static_cast<float>(j - 1) * angle_step;
    const float a3 = tuning.triple_angle * a;
    const float cc1 = static_cast<float>(std::cos(static_cast<double>(a)));
    const float ss1 = static_cast<float>(std::sin(static_cast<double>(a)));
    const float cc3 = static_cast<float>(std::cos(static_cast<double>(a3)));
    const float ss3 = static_cast<float>(std::sin(static_cast<double>(a3)));
    ForEachGroup(length, [&](uint32_t i0) {
      const uint32_t i1 = i0 + j - 1;
      const uint32_t i2 = i1 + quarter;
      const uint32_t i3 = i2 + quarter;
      const uint32_t i4 = i3 + quarter;
      const uint32_t i5 = i0 + quarter - j + 1;
      const uint32_t i6 = i5 + quarter;
      const uint32_t i7 = i6 + quarter;
      const uint32_t i8 = i7 + quarter;
      const float t1 = x[i3] * cc1 + x[i7] * ss1;
      const float t2 = x[i7] * cc1 - x[i3] * ss1;
      float t3 = x[i4] * cc3 + x[i8] * ss3;
      float t4 = x[i8] * cc3 - x[i4] * ss3;
      const float t5 = t1 + t3;
      const float t6 = t2 + t4;
      t3 = t1 - t3;
      t4 = t2 - t4;
      // These inputs are saved before any write because the outputs land in the same eight slots.
      // With length 16, i0 = 0 and j = 2, those are 1, 5, 9, 13 and 3, 7, 11, 15.
      const float v1 = x[i1];
      const float v2 = x[i2];
      const float v5 = x[i5];
      const float v6 = x[i6];
      x[i8] = v6 + t6;
      x[i3] = t6 - v6;
      x[i4] = v2 - t3;
      x[i7] = -v2 - t3;
      x[i6] = v1 - t5;
      x[i1] = v1 + t5;
      x[i2] = v5 + t4;
      x[i5] = v5 - t4;
    });
  }
}

}  // namespace

void RealFft(std::array<float, kRealFftSize>& data, const SpectrumTuning& tuning) {
  BitReverse(data);
  LengthTwoButterflies(data);
  for (uint32_t length = 4; length <= kN; length *= 2) {
    LShapedStage(data, length, tuning);
  }
  for (float& value : data) {
    value *= tuning.scale;
  }
}

}  // namespace starvane
