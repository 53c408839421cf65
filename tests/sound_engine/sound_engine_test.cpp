// The engine's start-up, the sound tick, speaker panning and the engine's title data.
#include <cmath>
#include <fstream>
#include <iterator>

#include <gmock/gmock.h>

#include "game/core/title_data.h"
#include "kiln/base/filesystem.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"
#include "tests/sound_engine/recording_platform.h"

namespace starvane {
namespace {

// A file that cannot be opened gives an empty vector and no error, so the caller has to check for
// that.
std::vector<uint8_t> PackedImage() {
  std::ifstream file(kiln::filesystem::GetExecutableFolder() / "gamedata" / "default.xex",
                     std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The sound globals outlive a test, so they are reset on both sides of it: no test sees another's
// fade, counters or groups.
class SoundEngineTest : public testing::RecordingPlatformTest {
 protected:
  void SetUp() override {
    RecordingPlatformTest::SetUp();
    InitSoundGlobals();
  }
  void TearDown() override {
    InitSoundGlobals();
    RecordingPlatformTest::TearDown();
  }

  // The half factor and front level differ on purpose, so a result shows which of the two it came
  // from.
  static SoundEngineTuning Tuning(float fadeStart, float fadeStep) {
    SoundEngineTuning tuning;
    tuning.masterFadeStart = fadeStart;
    tuning.masterFadeStep = fadeStep;
    tuning.halfFactor = 0.25f;
    tuning.frontLevel = 0.75f;
    return tuning;
  }
};

TEST_F(SoundEngineTest, StartsTheLibraryAndKeepsGoingWhenItFails) {
  for (int32_t result : {console::kAudioOk, console::kAudioFailure}) {
    platform().calls.clear();
    platform().initializeResult = result;
    // Clears the enabled flag left by the previous round, so the 1 checked below must come from
    // this start-up.
    InitSoundGlobals();
    EXPECT_EQ(SoundGlobals().audioEnabled, 0);
    InitSoundEngine(Tuning(0.0f, 2.0f), AudioEffectTuning{});
    std::vector<testing::AudioCall> init = platform().Calls("Initialize");
    ASSERT_EQ(init.size(), 1u);
    // The recorded value packs both arguments: 6 * 100 + 10 = 610.
    EXPECT_EQ(init[0].value, 610.0f) << "6 speakers, 10 stages";
    // The flag is set even when Initialize reports failure, and the master group and wave banks
    // are made as well.
    EXPECT_EQ(SoundGlobals().audioEnabled, 1) << result;
    ASSERT_NE(SoundGlobals().masterGroup, nullptr);
    EXPECT_EQ(SoundGlobals().masterGroup->soundCount, 0u);
    ASSERT_NE(SoundGlobals().waveBanks, nullptr);
    EXPECT_FALSE(SoundGlobals().waveBanks->prefix);
    EXPECT_EQ(SoundGlobals().soundTickRate, 60u);
    EXPECT_EQ(SoundGlobals().speakerMode, 5);
  }
}

// A tick adds the step divided by the 60 ticks of a second. Step 7 gives 0.933 after eight ticks
// and 1.05 after nine, which is cut to 1.0.
TEST_F(SoundEngineTest, TheMasterFadeRisesToExactlyOne) {
  struct Case {
    float start, step;
    int ticksToFull;  // -1: never changes
  } cases[] = {
      {0.0f, 2.0f, 30},  // 1/30 per tick; float sums fall short of 1.0 and are capped
      {0.0f, 7.0f, 9},   // 0.1167 per tick: the ninth overshoots and is capped
      {0.5f, 60.0f, 1}, {1.0f, 2.0f, -1}, {1.5f, 2.0f, -1},  // above 1.0 from the start: unchanged
  };
  for (const Case& c : cases) {
    // Also puts the fade back to the case's start value, as the previous case left it at 1.0 or
    // above.
    InitSoundEngine(Tuning(c.start, c.step), AudioEffectTuning{});
    int ticks = 0;
    // The limit of 100 makes a fade that never arrives fail the test, not hang it.
    while (SoundGlobals().masterFade < 1.0f && ticks < 100) {
      UpdateSoundEngine();
      ++ticks;
      EXPECT_LE(SoundGlobals().masterFade, 1.0f);
    }
    if (c.ticksToFull < 0) {
      EXPECT_EQ(ticks, 0);
      // The loop above did not run for these cases, so one tick is made here to show that a start
      // of 1.5 is not pulled down to 1.0.
      UpdateSoundEngine();
      EXPECT_EQ(SoundGlobals().masterFade, c.start);
    } else {
      EXPECT_EQ(SoundGlobals().masterFade, 1.0f);
      // One tick of slack, because a rounded sum can end just below 1.0 and need one more step.
      EXPECT_NEAR(ticks, c.ticksToFull, 1) << c.step;
    }
  }
}

TEST_F(SoundEngineTest, ATickCountsWrapsAndServicesTheMasterGroup) {
  InitSoundEngine(Tuning(1.0f, 2.0f), AudioEffectTuning{});
  VoiceGroup& group = *SoundGlobals().masterGroup;
  Sound* sound = CreateSound(group, 48000, console::kSampleTypePcm, 1);
  // The recording platform starts no playback, so the voice is marked as running by hand for the
  // group's count to find it.
  platform().running[sound->voice] = true;
  // A stale total that the tick must clear. The running voice shows up in the group's own count
  // instead.
  SoundGlobals().soundVoiceTotal = 9;
  // The largest 32-bit value, so adding one wraps to 0.
  SoundGlobals().soundTickCount = 0xFFFFFFFF;
  SoundThreadTick();
  EXPECT_EQ(SoundGlobals().soundTickCount, 0u);
  EXPECT_EQ(SoundGlobals().soundVoiceTotal, 0u);
  EXPECT_EQ(group.runningCount, 1u);
  DestroySound(group, sound);
}

TEST_F(SoundEngineTest, SpeakerGainsIgnoreTheAzimuth) {
  SetSoundEngineTuning(Tuning(0.0f, 0.0f));
  SetupSpeakerGains();
  EXPECT_THAT(SpeakerGains().spreadGains, ::testing::ElementsAre(0.25f, 0.25f, 0, 0, 0, 0));
  EXPECT_THAT(SpeakerGains().panning, ::testing::ElementsAre(0.0f, 0.0f));
  for (float azimuth : {0.0f, 1.0f, -1.0f, 3.14159265f, -3.14159265f, 100.0f,
                        std::numeric_limits<float>::quiet_NaN()}) {
    // Filled with 9 so that an output the call fails to write stands out, including those expected
    // to be 0.
    std::array<float, 6> gains{9, 9, 9, 9, 9, 9};
    // A NaN azimuth would spread into any gain calculated from it, so the plain 0.75 shows that it
    // takes no part.
    ComputeSpeakerGains(gains, azimuth, 0.5f, 0.3f, 2.0f);
    EXPECT_THAT(gains, ::testing::ElementsAre(0.75f, 0.75f, 0, 0, 0, 0)) << azimuth;
  }
}

// The pitch scale multiplies the natural log of a rate ratio, so it has to be 12 / ln 2, about
// 17.31.
TEST(SoundEngineTuning, BindsFromThePackedDataInTheLibrarysPitchUnit) {
  std::vector<uint8_t> bytes = PackedImage();
  ASSERT_FALSE(bytes.empty()) << "run from the build folder, after packing the data";
  const SoundEngineTuning tuning = BindSoundEngineTuning(TitleData(bytes));
  // The audio library takes semitones: a doubled rate must come out as 12 of them.
  EXPECT_FLOAT_EQ(static_cast<float>(std::log(2.0)) * tuning.pitchScale, 12.0f);
  EXPECT_EQ(tuning.masterFadeStart, 0.0f);
  EXPECT_EQ(tuning.masterFadeStep, 2.0f);
  EXPECT_EQ(tuning.halfFactor, 0.5f);
  EXPECT_EQ(tuning.frontLevel, 0.5f);
  EXPECT_EQ(tuning.spreadDistance, 1.0f);
  EXPECT_EQ(tuning.soundAuxiliary, 0.0f);
  EXPECT_EQ(tuning.waveBankPrefix, "game:\\audio\\");
  EXPECT_EQ(tuning.waveBankSuffix, ".wbk");
}

}  // namespace
}  // namespace starvane
