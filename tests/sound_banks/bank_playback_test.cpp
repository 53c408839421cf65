// The playback bank compiled by the pack tool, parsed, started and stepped frame by frame as
// the game does, on the real audio library rendered by the runtime's back end in manual mode
// into a WAV capture (output/sound_banks_playback.wav in the build folder), then measured.
#include <array>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "console/kernel/critical_section.h"
#include "game/core/title_data.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/cvar/cvar.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_title_data.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/cue.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"
#include "tests/sound_banks/capture_file.h"
#include "tests/sound_banks/playback_game_data.h"

namespace starvane::sound::test {
namespace {

constexpr uint32_t kChannels = 6;
constexpr uint32_t kQuietFrame = 150;
constexpr uint32_t kFrames = 180;
constexpr double kToneAmplitude = 0.5;  // both waves of the test wave bank
constexpr float kPanAzimuth = 0.6f;     // the panned submix's one item
constexpr float kPanGain = 0.8f;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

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

class BankPlayback : public ::testing::Test {
 protected:
  // Plays the bank for kFrames video frames: the start-up cue before the first update, the
  // quiet cue before update kQuietFrame. Answers the shot's end count.
  float Play(const std::filesystem::path& game_data, const std::filesystem::path& capture) {
    const std::vector<uint8_t> image = ReadBytes(game_data / "default.xex");
    EXPECT_FALSE(image.empty());
    EXPECT_TRUE(kiln::cvar::SetFlagText("game_data_root", game_data.string(),
                                        kiln::cvar::ValueSource::kRuntime));
    const TitleData data(image);
    const SoundEngineTuning tuning = BindSoundEngineTuning(data);
    const SoundBankTitleData banks = BindSoundBankTitleData(data);
    SetSoundNodeKindTuning(banks.kinds);
    SetSubmixTuning(BindSubmixTuning(data));

    kiln::audio::sdl::SDLAudioOptions options;
    options.clock = kiln::audio::sdl::AudioClock::kManual;
    options.capture_path = capture.string();
    options.output_channels = kChannels;
    std::unique_ptr<kiln::audio::AudioSystem> back_end =
        kiln::audio::sdl::SDLAudioSystem::Create(options);
    kiln::audio::SetActiveAudioSystem(back_end.get());
    InitSoundEngine(tuning, BindAudioEffectTuning(data));
    SpeakerGains().spreadDistance = tuning.spreadDistance;
    SetupSpeakerGains();
    LoadWaveBanks(*SoundGlobals().waveBanks, tuning.waveBankPrefix, tuning.waveBankSuffix);

    PagePool pool;
    SoundBank bank(pool);
    ChunkFileCache cache(banks.keywords.data_names());
    EXPECT_EQ(ParseSoundBank(bank, (game_data / "audio/primary.sbk").string(), nullptr,
                             {banks.keywords, cache}),
              1u);
    CreateBankVoices(bank);
    StartBankVariables(bank);
    SetupBankOutputs(bank, "", "", true);

    for (uint32_t frame = 0; frame < kFrames; ++frame) {
      if (frame == 0) {
        TriggerCue(NamedCue(bank, kStartupCue));
      }
      if (frame == kQuietFrame) {
        TriggerCue(NamedCue(bank, kQuietCue));
      }
      SoundThreadTick();
      uint32_t voices = 0;
      console::kernel::RtlEnterCriticalSection(&SoundLock());
      UpdateSoundBank(bank, 1e-4f, &voices);
      console::kernel::RtlLeaveCriticalSection(&SoundLock());
      EXPECT_TRUE(back_end->Render(kSamplesPerVideoFrame));
    }
    const float ended = ChildValue(bank, FindBankVariable(bank, kShotsEnded));
    DestroySoundBank(bank);
    kiln::audio::SetActiveAudioSystem(nullptr);
    back_end.reset();
    return ended;
  }
};

TEST_F(BankPlayback, TheLoopTheTimedOneShotAndThePannedOutputAreHeardWhenDue) {
  const std::filesystem::path game_data = MakePlaybackGameData("playback_manual");
  ASSERT_FALSE(game_data.empty());
  const std::filesystem::path capture_path =
      std::filesystem::path(STARVANE_TEST_OUTPUT_DIR) / "sound_banks_playback.wav";
  EXPECT_EQ(Play(game_data, capture_path), 1.0f) << "the one-shot's end cue ran once";

  const CaptureFile capture = ReadCaptureFile(capture_path);
  ASSERT_EQ(capture.channels, kChannels);
  ASSERT_EQ(capture.frames(), size_t{kFrames} * kSamplesPerVideoFrame);
  // Windows of a multiple of three video frames hold whole cycles of both tones.
  const uint32_t shot_end = kShotStartFrame + kShotFrames;
  const std::array<double, kChannels> expected = ExpectedSpeakerLevels();
  for (uint32_t c = 0; c < kChannels; ++c) {
    SCOPED_TRACE(testing::Message() << "output channel " << c);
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
    EXPECT_LT(Rms(capture, c, kQuietFrame + 3, kFrames), 1e-4) << "the quiet cue stopped the loop";
  }
}

}  // namespace
}  // namespace starvane::sound::test
