/*
 * Checks a capture effect that leaves the audio alone and keeps a scrolling, thinned-out history
 * of its channel sum. Each frame adds its values at the end of a fixed block and pushes the oldest
 * out at the front.
 */
#include <gtest/gtest.h>

#include "sound/effects/wave_capture_effect.h"
#include "tests/sound_effects/effect_test_support.h"

namespace starvane::testing {
namespace {

const float* Block(WaveCaptureEffect& capture) {
  console::ParameterValue out;
  EXPECT_EQ(capture.GetParameter(0, console::kParameterKindBlock, &out), console::kEffectOk);
  EXPECT_EQ(out.block_size, 1024u);
  return static_cast<const float*>(out.block);
}

TEST(WaveCaptureTest, KeepsEveryEighthSampleOfTheMonoSumOldestFirst) {
  TestAllocator allocator;
  WaveCaptureEffect& capture = *Make<WaveCaptureEffect>(allocator);
  const float* block = Block(capture);
  // A frame yields 256 / 8 = 32 values, so nine frames make 288 and the first frame's 32 drop out
  // of the 256 kept.
  for (uint32_t f = 1; f <= 9; ++f) {
    Frame frame(2);
    for (uint32_t n = 0; n < kN; ++n) {
      frame.At(0, n) = static_cast<float>(f);
      frame.At(1, n) = static_cast<float>(n);  // the captured samples 0, 8, ... 248
    }
    const Frame before = frame;
    frame.Through(capture);
    EXPECT_EQ(frame.samples, before.samples);
    // After one frame, just the last 32 entries are filled; the 224 before them are still zero.
    if (f == 1) {
      for (uint32_t i = 0; i < 224; ++i) {
        ASSERT_EQ(block[i], 0.0f) << i;
      }
    }
  }
  // Frames 2 to 9 fill the block, 32 values each.
  EXPECT_EQ(Block(capture), block);
  for (uint32_t i = 0; i < 256; ++i) {
    const float frame_value = static_cast<float>(2 + i / 32);
    // For i = 33 the frame value is 2 + 1 = 3 and the sample index 8 * 1, so the entry is 11: a
    // sum of the channels, not their mean.
    EXPECT_EQ(block[i], frame_value + static_cast<float>(8 * (i % 32))) << i;
  }
}

}  // namespace
}  // namespace starvane::testing
