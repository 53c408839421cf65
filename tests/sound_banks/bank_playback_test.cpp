// The playback bank compiled by the pack tool, parsed, started and stepped frame by frame as
// the game does, on the real audio library rendered by the runtime's back end in manual mode
// into a WAV capture (output/sound_banks_playback.wav in the build folder), then measured.
#include <array>

#include <gtest/gtest.h>

#include "sound/banks/cue.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/speaker_panning.h"
#include "tests/sound_banks/capture_file.h"
#include "tests/sound_banks/manual_sound_engine.h"
#include "tests/sound_banks/playback_game_data.h"

namespace starvane::sound::test {
namespace {

constexpr uint32_t kChannels = 6;
constexpr uint32_t kQuietFrame = 150;
constexpr uint32_t kPlayedFrames = 180;
constexpr double kToneAmplitude = 0.5;  // both waves of the test wave bank
constexpr float kPanAzimuth = 0.6f;     // the panned submix's one item
constexpr float kPanGain = 0.8f;

Cue& NamedCue(SoundBank& bank, const char* name) {
  const int16_t index = FindCue(bank, name);
  EXPECT_GE(index, 0) << name;
  return *bank.cues[static_cast<uint32_t>(index)];
}

// The output channels FL, FR, C, LFE, BL, BR take the speaker gains front negative side,
// front positive side, centre, unpanned, rear negative side, rear positive side.
std::array<double, kChannels> ExpectedSpeakerLevels() {
  std::array<float, 6> gains{};
  ComputeSpeakerGains(gains, kPanAzimuth, SpeakerGains().spreadDistance, SpeakerGains().panning[0],
                      SpeakerGains().panning[1]);
  constexpr uint32_t kGainOfOutput[kChannels] = {0, 1, 4, 5, 2, 3};
  std::array<double, kChannels> levels{};
  for (uint32_t out = 0; out < kChannels; ++out) {
    levels[out] = kToneAmplitude * kPanGain * gains[kGainOfOutput[out]];
  }
  return levels;
}

// Plays the bank for kPlayedFrames video frames: the start-up cue before the first update, the
// quiet cue before update kQuietFrame. Answers the one-shot's end count.
float Play(const std::filesystem::path& game_data, const std::filesystem::path& capture) {
  ManualSoundEngine engine(game_data / "default.xex", game_data, kChannels, capture.string());
  SoundBank* bank = engine.LoadBank(game_data / "audio/primary.sbk");
  if (bank == nullptr) {
    ADD_FAILURE() << "the playback bank does not parse";
    return 0.0f;
  }
  for (uint32_t frame = 0; frame < kPlayedFrames; ++frame) {
    if (frame == 0) {
      TriggerCue(NamedCue(*bank, kStartupCue));
    }
    if (frame == kQuietFrame) {
      TriggerCue(NamedCue(*bank, kQuietCue));
    }
    engine.UpdateFrame(*bank);
    EXPECT_TRUE(engine.Render(kSamplesPerVideoFrame));
  }
  return ChildValue(*bank, FindBankVariable(*bank, kShotsEnded));
}

TEST(BankPlayback, TheLoopTheTimedOneShotAndThePannedOutputAreHeardWhenDue) {
  const std::filesystem::path game_data = MakePlaybackGameData("playback_manual");
  ASSERT_FALSE(game_data.empty());
  const std::filesystem::path capture_path =
      std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / "sound_banks_playback.wav";
  EXPECT_EQ(Play(game_data, capture_path), 1.0f) << "the one-shot's end cue ran once";

  const CaptureFile capture = ReadCaptureFile(capture_path);
  ASSERT_EQ(capture.channels, kChannels);
  ASSERT_EQ(capture.frames(), size_t{kPlayedFrames} * kSamplesPerVideoFrame);
  // Windows of a multiple of three video frames hold whole cycles of both tones.
  const uint32_t shot_end = kShotStartFrame + kShotFrames;
  const std::array<double, kChannels> expected = ExpectedSpeakerLevels();
  for (uint32_t c = 0; c < kChannels; ++c) {
    SCOPED_TRACE(::testing::Message() << "output channel " << c);
    EXPECT_NEAR(ToneAmplitude(capture, c, 0, 3, kLoopHz), expected[c], 0.02)
        << "the loop from the first frame";
    EXPECT_NEAR(ToneAmplitude(capture, c, 6, kShotStartFrame - 3, kLoopHz), expected[c], 0.005);
    EXPECT_NEAR(ToneAmplitude(capture, c, 0, kShotStartFrame - 3, kShotHz), 0.0, 1e-3)
        << "no one-shot before its timer";
    EXPECT_NEAR(ToneAmplitude(capture, c, kShotStartFrame + 3, shot_end - 3, kShotHz), expected[c],
                0.01)
        << "the one-shot a second after the start";
    EXPECT_NEAR(ToneAmplitude(capture, c, shot_end + 3, kQuietFrame, kShotHz), 0.0, 1e-3)
        << "the one-shot ends after its length";
    EXPECT_NEAR(ToneAmplitude(capture, c, shot_end + 3, kQuietFrame, kLoopHz), expected[c], 0.005)
        << "the loop goes on";
    EXPECT_LT(Rms(capture, c, kQuietFrame + 3, kPlayedFrames), 1e-4)
        << "the quiet cue stopped the loop";
  }
}

}  // namespace
}  // namespace starvane::sound::test
