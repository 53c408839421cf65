// The library's reverb: the blocks it takes, and the room it makes of an impulse.
#include "console/audio/effect_descriptors.h"
#include "console/audio/reverb/reverb_blocks.h"
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

class ReverbTest : public AudioTest {
 protected:
  // A mono submix with the reverb of `descriptor`, fed by one impulse, into front left.
  std::vector<float> ImpulseResponse(const ParameterBlockDescriptor* block, uint8_t parameter,
                                     uint32_t frames, uint32_t descriptor = 0) {
    const EffectDescriptor* positions[] = {TitleEffectDescriptor(descriptor)};
    EffectChain chain{1, positions};
    AudioVoice* submix = MakeSubmix(1, 0, &chain);
    Route(submix, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
    // Without a block the reverb keeps the settings it was made with. The block is set before the
    // source plays, so the impulse meets the new room from its first sample.
    if (block != nullptr) {
      EXPECT_EQ(AudioVoiceSetParameters(submix, 0, parameter, kParameterKindBlock, block),
                kAudioOk);
    }
    AudioVoice* source = MakeSource(1);
    Route(source, submix, {{0, 0, 1.0f}});
    std::vector<float> impulse(256, 0.0f);
    impulse[0] = 0.5f;
    Play(source, impulse, 1);
    return ChannelOf(Render(frames), kAudioMaxChannels, kiln::audio::kFrontLeft);
  }

  // Decay rate in dB per second between two windows of the response.
  static double DecayRate(const std::vector<float>& response, double from, double to) {
    // Each window is 2400 samples, 50 ms at 48000. A fall gives a positive rate: from -20 dB at
    // 0.3 s to -56 dB at 0.6 s is 36 / 0.3 = 120 dB per second.
    auto level = [&](double at) {
      size_t begin = static_cast<size_t>(at * kAudioSampleRate);
      return 20.0 * std::log10(Rms(response, begin, begin + 2400));
    };
    return (level(from) - level(to)) / (to - from);
  }
};

TEST_F(ReverbTest, ItTakesBothBlocksAndRefusesAnythingElse) {
  const EffectDescriptor* positions[] = {TitleEffectDescriptor(8)};
  EffectChain chain{1, positions};
  AudioVoice* submix = MakeSubmix(6, 0, &chain);
  I3DL2ReverbBlock standard;
  NativeReverbBlock native;
  ParameterBlockDescriptor standard_block{&standard, sizeof(standard)};
  ParameterBlockDescriptor native_block{&native, sizeof(native)};
  // Real bytes with a size cut to 40, so it is the length that gets refused.
  ParameterBlockDescriptor short_block{&native, 40};
  // Only the decay time is spoiled; the rest keeps the defaults that the accepted block has.
  I3DL2ReverbBlock broken;
  broken.decay_time = std::nanf("");
  ParameterBlockDescriptor broken_block{&broken, sizeof(broken)};
  float value = 1.0f;
  // The parameter index selects the block's layout: 1 takes the I3DL2 block and 0 the native one.
  // Index 2 is refused below even with a block that is valid at index 1.
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 1, kParameterKindBlock, &standard_block), kAudioOk);
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 0, kParameterKindBlock, &native_block), kAudioOk);
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 0, kParameterKindBlock, &short_block),
            kEffectBadParameter);
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 1, kParameterKindBlock, &broken_block),
            kEffectBadParameter);
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 2, kParameterKindBlock, &standard_block),
            kEffectBadParameter);
  EXPECT_EQ(AudioVoiceSetParameters(submix, 0, 1, kParameterKindFloat, &value), kEffectBadParameter)
      << "a float is not a block";
  ParameterValue read;
  EXPECT_EQ(AudioVoiceGetParameters(submix, 0, 1, kParameterKindBlock, &read), kEffectBadParameter);
}

// The dry impulse passes unchanged and the tail falls by 60 dB over the decay time.
TEST_F(ReverbTest, TheTailDecaysAtTheSetTime) {
  for (float decay : {0.5f, 2.0f}) {
    I3DL2ReverbBlock block;
    block.room = 0;
    block.decay_time = decay;
    // A ratio of 1 lets high frequencies decay as slowly as low ones, so the tail has one slope to
    // measure.
    block.decay_hf_ratio = 1.0f;
    ParameterBlockDescriptor descriptor{&block, sizeof(block)};
    // 120320 samples are about 2.5 s, well past the last window, which ends at 1.55 s.
    std::vector<float> response = ImpulseResponse(&descriptor, 1, 256 * 470);
    EXPECT_NEAR(response[0], 0.5f, 0.02f) << "dry, plus the first reflection";
    double expected = 60.0 / decay;
    // The windows start at 0.3 s, after the early part of the response. A decay of 0.5 s falls by
    // 120 dB per second and would be some 180 dB down at 1.5 s, so its second window is at 0.6 s
    // instead.
    double measured = DecayRate(response, 0.3, decay <= 0.5f ? 0.6 : 1.5);
    EXPECT_NEAR(measured, expected, expected * 0.1) << "decay time " << decay;
    // Removes this round's reverb, whose tail would otherwise be mixed into the next response.
    ReleaseVoices();
  }
}

TEST_F(ReverbTest, TheNativeBlockShapesTheRoom) {
  NativeReverbBlock block;
  block.room_filter_main = 0.0f;
  // 100 ms are 4800 samples at 48000. The quiet window runs from sample 1, past the dry impulse at
  // 0, to 4700, a little short of the first reflection.
  block.reflections_delay_ms = 100;
  block.reflections_gain = 0.0f;
  ParameterBlockDescriptor descriptor{&block, sizeof(block)};
  std::vector<float> response = ImpulseResponse(&descriptor, 0, 256 * 40, 8);
  EXPECT_LT(Rms(response, 1, 4700), 1e-6) << "nothing before the reflections delay";
  EXPECT_GT(Rms(response, 4800, 6000), 1e-3) << "the reflections arrive";

  ReleaseVoices();
  // Nothing else in the block changes, so the silence in the same window comes from this filter
  // alone.
  block.room_filter_main = -100.0f;
  std::vector<float> quiet = ImpulseResponse(&descriptor, 0, 256 * 40, 8);
  EXPECT_LT(Rms(quiet, 4800, 6000), 1e-6);
}

TEST_F(ReverbTest, WithoutABlockItPlaysTheDefaultRoom) {
  std::vector<float> response = ImpulseResponse(nullptr, 0, 256 * 80);
  // From 50 ms to 200 ms, after the impulse itself: the default room must be audible there, yet
  // stay below a tenth of the impulse's 0.5.
  EXPECT_GT(Rms(response, 2400, 9600), 1e-4);
  EXPECT_LT(Rms(response, 2400, 9600), 0.05);
}

}  // namespace
}  // namespace console::testing
