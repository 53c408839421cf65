// Pitch and resampling: the voice's rate over 48000, times two to the pitch in octaves.
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

using PitchResamplingTest = AudioTest;

TEST_F(PitchResamplingTest, VoicesConsumeDataAtTheirRateTimesThePitch) {
  struct Case {
    uint32_t rate;
    float semitones;
    double expected_ratio;
  };
  const Case cases[] = {
      {48000, 0.0f, 1.0},   {24000, 0.0f, 0.5},   {48000, 12.0f, 2.0},
      {48000, -12.0f, 0.5}, {96000, -12.0f, 1.0}, {32000, 7.0f, 32000.0 / 48000 * 1.4983070769},
      {48000, 100.0f, 4.0},  // clamped to kMaxPitch
  };
  for (const Case& c : cases) {
    AudioVoice* voice = MakeSource(1, c.rate);
    ASSERT_EQ(AudioVoiceSetPitch(voice, c.semitones), kAudioOk);
    Play(voice, std::vector<float>(20000, 0.0f), 1);
    Render(1024);
    double frames = AudioVoiceQueryCount(voice) / 2.0;
    EXPECT_NEAR(frames, c.expected_ratio * 1024, 1.0) << c.rate << " Hz, " << c.semitones;
  }
  AudioVoice* voice = MakeSource(1);
  EXPECT_EQ(AudioVoiceSetPitch(voice, std::nanf("")), kAudioInvalidArgument);
}

// A 1 kHz tone recorded at 24 kHz is still 1 kHz at the output; an octave up it is 2 kHz,
// and the interpolation keeps almost all of its energy in the tone.
TEST_F(PitchResamplingTest, ResampledTonesKeepTheirFrequencyAndShape) {
  struct Case {
    float semitones;
    double heard;
  };
  for (const Case& c : {Case{0.0f, 1000.0}, Case{12.0f, 2000.0}, Case{-5.0f, 749.1535}}) {
    AudioVoice* voice = MakeSource(1, 24000);
    Route(voice, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
    ASSERT_EQ(AudioVoiceSetPitch(voice, c.semitones), kAudioOk);
    Play(voice, Sine(1000.0, 0.5, 24000, 24000), 1);
    std::vector<float> left = ChannelOf(Render(8192), kAudioMaxChannels, 0);
    double total = Rms(left, 1024, 8192);
    double tone = std::sqrt(TonePower(left, 1024, 8192, c.heard));
    EXPECT_NEAR(tone, 0.5 / std::sqrt(2.0), 0.01) << c.semitones;
    EXPECT_GT(tone / total, 0.995) << "energy outside the tone, " << c.semitones;
    AudioVoiceStopNow(voice);
  }
}

}  // namespace
}  // namespace console::testing
