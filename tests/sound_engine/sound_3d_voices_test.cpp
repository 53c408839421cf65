// The 3-D voice update on a recording audio library: what each voice is sent, what the
// node's slot keeps, and how the master fade smooths it.
#include <array>
#include <cstring>

#include <gtest/gtest.h>

#include "sound/banks/big_endian.h"
#include "sound/engine/sound_3d_voices.h"
#include "sound/engine/sound_engine.h"
#include "tests/sound_engine/recording_platform.h"
#include "tests/sound_engine/sound_3d_test_support.h"

namespace starvane::testing {
namespace {

using sound::LoadBeFloat;
using sound::StoreBeFloat;

// Voice 0 is 0x100 and voice 3 is 0x400: distinct and never null, so a recorded call can be
// matched to its voice. No object lies behind these addresses, so nothing may dereference them.
console::AudioVoice* VoiceHandle(uint32_t i) {
  return reinterpret_cast<console::AudioVoice*>(uintptr_t{0x100} * (i + 1));
}

// A test sets the master fade, then any slot values or node inputs it needs, calls Update() and
// compares the recorded calls and the slot with Model().
class Sound3DVoicesTest : public RecordingPlatformTest {
 protected:
  void SetUp() override {
    RecordingPlatformTest::SetUp();
    InitSoundGlobals();
    Use3DTestTuning();
    // Built after the globals and the tuning are in place, so anything it takes from them has the
    // test's values.
    BuildSoundContext(contextBlock);
    for (uint32_t i = 0; i < 4; ++i) {
      holders[i] = {VoiceHandle(i), 1};
      holderPointers[i] = &holders[i];
      Sound3DEmitter& e = emitters[i];
      std::memset(&e, 0, sizeof(e));
      for (int d = 0; d < 4; ++d) {
        // Indices 0, 5, 10 and 15 are the diagonal of the 4x4 matrix, which turns the zeroed
        // transform into the identity.
        e.transform[d * 5] = 1.0f;
      }
      // Emitter i stands i units along x; only the first is heard, as in a new bank.
      e.transform[12] = float(i);
      // Runs from 0.5 to 3.5, so a vector kept under the wrong voice would show.
      e.vector[1] = float(i) + 0.5f;
      e.channelLevel = e.effectLevel = i == 0 ? 1.0f : 0.0f;
    }
    // With the identity transforms and the x offsets above, emitter i puts this source at (i, 0,
    // 4) in the world.
    SetSlotVector(Sound3DSlot::kSourcePosition, 0.0f, 0.0f, 4.0f);
    SetSlotVector(Sound3DSlot::kSourceDirection, 0.0f, 0.0f, 1.0f);
  }

  void SetSlotVector(uint32_t at, float x, float y, float z) {
    StoreBeFloat(slot + at, x);
    StoreBeFloat(slot + at + 4, y);
    StoreBeFloat(slot + at + 8, z);
  }
  float SlotFloat(uint32_t at) const { return LoadBeFloat(slot + at); }

  // Runs one update on the fixture's own slot. The slot is not cleared here, so values stored
  // before the call act as the previous frame's results.
  void Update(bool world = false, uint8_t firstEffect = 0) {
    const Sound3DVoices voices{
        .worldVectors = world,
        .context = context(),
        .slot = slot,
        .voices = holderPointers,
        .emitters = emitters,
        .firstEffect = firstEffect,
    };
    Update3DVoices(node, voices);
  }

  // What the model gives for a source at `position`, facing +z.
  Sound3DResult Model(SoundVector position) {
    // A separate node with all inputs at -1, so inputs a test sets on `node` do not reach these
    // expected values.
    FakePositioned fresh;
    Sound3DResult result;
    Evaluate3DSound(fresh, context(), position, {0, 0, 1}, result);
    return result;
  }

  const SoundContext& context() { return *reinterpret_cast<SoundContext*>(contextBlock); }

  // Raw storage, aligned for the cast in context(). It holds no usable context until SetUp has
  // built one in it.
  alignas(SoundContext) unsigned char contextBlock[sizeof(SoundContext)];
  uint8_t slot[Sound3DSlot::kBytes] = {};
  std::array<SubmixVoiceHolder, 4> holders;
  std::array<SubmixVoiceHolder*, 4> holderPointers;
  std::array<Sound3DEmitter, 4> emitters;
  FakePositioned node;
};

// The six levels a routing call gave, back in the 3-D channel order.
std::array<float, 6> RoutedLevels(const AudioCall& call) {
  // Outputs 2 and 3 carry channels 4 and 5, and outputs 4 and 5 carry channels 2 and 3. A level of
  // 0.7 on output 4 therefore lands in levels[2].
  static constexpr uint8_t kChannelOfOutput[6] = {0, 1, 4, 5, 2, 3};
  std::array<float, 6> levels{};
  // An EXPECT, because a gtest ASSERT cannot be used in a function that returns a value. An output
  // missing from the call leaves its level at 0.
  EXPECT_EQ(call.routing.size(), 6u);
  for (const console::RoutingLevel& level : call.routing) {
    levels[kChannelOfOutput[level.output_channel]] = level.level;
  }
  return levels;
}

// A fade of 1.0 gives the slot's earlier values a weight of 0, so the model's results arrive
// unblended.
TEST_F(Sound3DVoicesTest, AtFullFadeEachVoiceGetsItsEmittersLevelsAndTheFirstKeepsItsResults) {
  SoundGlobals().masterFade = 1.0f;
  Update();
  // Must stop the test on a mismatch, since the loop indexes the calls up to 3 * 3 + 2 = 11.
  ASSERT_EQ(platform().Names().size(), 12u) << "two parameters and a routing per voice";
  for (uint32_t i = 0; i < 4; ++i) {
    SCOPED_TRACE(i);
    const Sound3DResult expected = Model({float(i), 0.0f, 4.0f});
    const AudioCall& distance = platform().calls[3 * i];
    const AudioCall& cone = platform().calls[3 * i + 1];
    const AudioCall& routing = platform().calls[3 * i + 2];
    EXPECT_EQ(distance.name, "SetParameters");
    EXPECT_EQ(distance.voice, VoiceHandle(i));
    EXPECT_EQ(distance.effectIndex, 0);
    EXPECT_EQ(distance.parameter, 1u);
    EXPECT_EQ(cone.effectIndex, 1);
    EXPECT_EQ(cone.parameter, 1u);
    EXPECT_EQ(routing.name, "SetOutputRouting");
    // The fixture gives channelLevel and effectLevel the same value, so this one variable scales
    // both the parameters and the routing.
    const float level = emitters[i].channelLevel;
    EXPECT_FLOAT_EQ(distance.value, level * expected.effectLevel);
    EXPECT_FLOAT_EQ(cone.value, level * expected.coneEffectLevel);
    const std::array<float, 6> routed = RoutedLevels(routing);
    const float gain = expected.coneGain * level * expected.distanceGain;
    for (uint32_t k = 0; k < 6; ++k) {
      EXPECT_FLOAT_EQ(routed[k], expected.amplitudes[k] * gain);
      // Each voice keeps six 4-byte floats, hence the stride of 24: voice 2, channel 3 is at
      // offset 48 + 12 = 60. The kept amplitude already includes the gain.
      EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kAmplitudes + 24 * i + 4 * k), routed[k]);
    }
    // Kept without the emitter's own level: voice 1 is sent 0 but still stores the model's full
    // value here.
    EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kEffectLevels + 4 * i), expected.effectLevel);
    EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kDistances + 4 * i), expected.distance);
    EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kAzimuths + 4 * i), expected.azimuth);
    EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kWorldPositions + 12 * i), float(i));
    EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kEmitterVectors + 12 * i + 4), float(i) + 0.5f);
    if (i > 0) {
      EXPECT_EQ(routed, (std::array<float, 6>{})) << "an unheard emitter";
      EXPECT_EQ(distance.value, 0.0f);
    }
  }
}

// The new value is weighted by the fade and the old one by 1 minus the fade. Only voice 0's slot
// entries are seeded and checked.
TEST_F(Sound3DVoicesTest, WhileTheFadeRisesAmplitudesAndTheKeptEffectLevelAreSmoothed) {
  SoundGlobals().masterFade = 0.25f;
  for (uint32_t k = 0; k < 6; ++k) {
    StoreBeFloat(slot + Sound3DSlot::kAmplitudes + 4 * k, 0.2f);
  }
  StoreBeFloat(slot + Sound3DSlot::kEffectLevels, 0.6f);
  Update();
  const Sound3DResult expected = Model({0.0f, 0.0f, 4.0f});
  // No emitter level is needed here, because emitter 0 has level 1.
  const float gain = expected.coneGain * expected.distanceGain;
  const std::array<float, 6> routed = RoutedLevels(platform().calls[2]);
  for (uint32_t k = 0; k < 6; ++k) {
    // Blending comes before the gain, which is not smoothed itself. A new amplitude of 1.0 would
    // give 0.15 + 0.25 = 0.4, then times the gain.
    EXPECT_FLOAT_EQ(routed[k], (0.2f * 0.75f + expected.amplitudes[k] * 0.25f) * gain);
  }
  EXPECT_FLOAT_EQ(SlotFloat(Sound3DSlot::kEffectLevels),
                  0.6f * 0.75f + expected.effectLevel * 0.25f);
  EXPECT_FLOAT_EQ(platform().calls[0].value, expected.effectLevel) << "sent unsmoothed";
}

TEST_F(Sound3DVoicesTest, WithOneListedEffectBothLevelsGoToEffectOneTheConeLast) {
  SoundGlobals().masterFade = 1.0f;
  // A recognisable value that tells the cone's call from the distance call, now that both name the
  // same effect. Voice 0 has level 1, so it arrives unscaled.
  node.Set(kConeInnerEffectLevel, 0.3f);
  Update(false, 1);
  const AudioCall& first = platform().calls[0];
  const AudioCall& second = platform().calls[1];
  EXPECT_EQ(first.effectIndex, 1);
  EXPECT_EQ(second.effectIndex, 1);
  EXPECT_FLOAT_EQ(second.value, 0.3f);
  EXPECT_NE(first.value, second.value);
}

TEST_F(Sound3DVoicesTest, AHashNameTakesTheSourceVectorsAsWorldValues) {
  SoundGlobals().masterFade = 1.0f;
  // Emitter 2 also turns its sources a quarter turn about y.
  float* t = emitters[2].transform;
  // With these terms x' = z + t[12] and z' = -x, so the source at z = 4 moves to x = 4 + 2 = 6 and
  // z = 0. A direction is turned but not shifted, so +z becomes +x.
  t[0] = 0.0f, t[2] = -1.0f, t[8] = 1.0f, t[10] = 0.0f;
  Update(true);
  // Neither the offsets nor emitter 2's turn may show: all four voices keep the source's own
  // position and direction.
  for (uint32_t i = 0; i < 4; ++i) {
    EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldPositions + 12 * i), 0.0f);
    EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldPositions + 12 * i + 8), 4.0f);
    EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldDirections + 12 * i + 8), 1.0f);
  }
  platform().calls.clear();
  Update(false);
  EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldPositions + 12 * 2), 4.0f + 2.0f);
  EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldDirections + 12 * 2), 1.0f);
  EXPECT_EQ(SlotFloat(Sound3DSlot::kWorldDirections + 12 * 2 + 8), 0.0f);
}

}  // namespace
}  // namespace starvane::testing
