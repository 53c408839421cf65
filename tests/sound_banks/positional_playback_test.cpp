// A compiled bank whose looping 440 Hz tone feeds a positional submix, played on the real
// audio library and its effects and rendered straight from its mixer, the way manual mode
// renders: a source at the listener comes out on the front left and right at sqrt(K5) of
// the wave, nothing reaches the other speakers but the unpanned channel, and a muted node
// is silent.
#include <array>
#include <cmath>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>

#include <gtest/gtest.h>

#include "console/audio/audio_library.h"
#include "console/audio/pcm_format.h"
#include "game/core/title_data.h"
#include "kiln/audio/audio_system.h"
#include "kiln/base/filesystem.h"
#include "kiln/cvar/cvar.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_title_data.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/kinds/positional_submix.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound {
namespace {

constexpr uint32_t kChannels = kiln::audio::kMasterChannelCount;
constexpr uint32_t kMixFrames = 48000;  // one second: a whole number of the tone's cycles

constexpr char kPlacedBank[] = R"(bank placed
single_wave_player tone wave_bank=tones wave_entry=0 channels=1
  output node=place
positional_submix place
  position x=0 y=0 z=0
)";

std::vector<float> Render(uint32_t frames) {
  std::vector<float> mix(size_t{frames} * kChannels);
  console::AudioOutput().Render(mix.data(), frames);
  return mix;
}

double ChannelRms(const std::vector<float>& mix, uint32_t channel) {
  double sum = 0.0;
  for (size_t n = channel; n < mix.size(); n += kChannels) {
    sum += double(mix[n]) * mix[n];
  }
  return std::sqrt(sum / double(mix.size() / kChannels));
}

class PositionalPlayback : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path game_data = kiln::filesystem::GetExecutableFolder() / "gamedata";
    std::ifstream image_file(game_data / "default.xex", std::ios::binary);
    image_ = new std::vector<uint8_t>(std::istreambuf_iterator<char>(image_file), {});
    ASSERT_FALSE(image_->empty()) << "run from the build folder, after packing the data";
    ASSERT_TRUE(kiln::cvar::SetFlagText("game_data_root", game_data.string(),
                                        kiln::cvar::ValueSource::kRuntime));
    const TitleData data(*image_);
    tuning_ = new SoundEngineTuning(BindSoundEngineTuning(data));
    title_ = new SoundBankTitleData(BindSoundBankTitleData(data));
    SetSoundNodeKindTuning(title_->kinds);
    SetSubmixTuning(BindSubmixTuning(data));
    InitSoundEngine(*tuning_, BindAudioEffectTuning(data));
    SpeakerGains().spreadDistance = tuning_->spreadDistance;
    SetupSpeakerGains();
    SoundGlobals().masterFade = 1.0f;  // past the start's fade-in
    LoadWaveBanks(*SoundGlobals().waveBanks, tuning_->waveBankPrefix, tuning_->waveBankSuffix);
  }

  // Compiles the source as `name`.sbk and builds and starts it, the first node's tone
  // playing into the second, a positional submix.
  void Build(const std::string& name, const std::string& source) {
    const std::filesystem::path out = STARVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out);
    std::ofstream(out / (name + ".bank")) << source;
    const pack::SoundBankTitle source_title{title_->keywords, title_->names};
    std::string error;
    ASSERT_TRUE(
        pack::CompileBankFile(out / (name + ".bank"), out / (name + ".sbk"), source_title, &error))
        << error;
    ChunkFileCache cache(title_->keywords.data_names());
    ASSERT_EQ(ParseSoundBank(bank_, (out / (name + ".sbk")).string(), context_,
                             {title_->keywords, cache}),
              1u);
    CreateBankVoices(bank_);
    StartBankVariables(bank_);
    SetupBankOutputs(bank_, "bank_update", "bank_setup", true);
    bank_.nodes[0]->Trigger(0);
  }

  PositionalSubmixNode& Place() { return static_cast<PositionalSubmixNode&>(*bank_.nodes[1]); }

  // The RMS of each speaker over a second, after an update and the frames it takes the new
  // levels to arrive.
  std::array<double, kChannels> Levels() {
    uint32_t voices = 0;
    UpdateSoundBank(bank_, 1e-4f, &voices);
    Render(1024);
    const std::vector<float> mix = Render(kMixFrames);
    std::array<double, kChannels> levels{};
    for (uint32_t c = 0; c < kChannels; ++c) {
      levels[c] = ChannelRms(mix, c);
    }
    return levels;
  }

  void TearDown() override { DestroySoundBank(bank_); }

  static inline std::vector<uint8_t>* image_ = nullptr;
  static inline SoundEngineTuning* tuning_ = nullptr;
  static inline SoundBankTitleData* title_ = nullptr;

  PagePool pool_;
  alignas(SoundContext) unsigned char context_block_[sizeof(SoundContext)];
  SoundContext* context_ = BuildSoundContext(context_block_);
  SoundBank bank_{pool_};
};

const double kToneRms = 0.5 / std::sqrt(2.0);  // the packed tone: 440 Hz at 0.5

TEST_F(PositionalPlayback, ACentredSourceAtUnitLevelAndMuted) {
  Build("placed", kPlacedBank);
  ASSERT_EQ(Place().voices.size(), 1u);
  const std::array<double, kChannels> heard = Levels();
  Place().muted = 1;
  const std::array<double, kChannels> muted = Levels();

  const double front = kToneRms * std::sqrt(double(tuning_->frontLevel));
  EXPECT_NEAR(heard[kiln::audio::kFrontLeft], front, 0.01 * front);
  EXPECT_NEAR(heard[kiln::audio::kFrontRight], front, 0.01 * front);
  EXPECT_NEAR(heard[kiln::audio::kLowFrequency], kToneRms, 0.01 * kToneRms) << "the unpanned level";
  for (uint32_t c : {kiln::audio::kFrontCenter, kiln::audio::kBackLeft, kiln::audio::kBackRight}) {
    EXPECT_EQ(heard[c], 0.0) << "channel " << c;
  }
  for (uint32_t c = 0; c < kChannels; ++c) {
    EXPECT_EQ(muted[c], 0.0) << "muted, channel " << c;
  }
}

// The bank's flags on the same centred source. Without the two-voice flag the second-chain
// flag only adds a reverb after the 3-D tail: the routing stays the panned one. With it the
// 3-D levels reach the first voice's one-channel output into the second voice, so that voice
// carries the front-left level, and its default levels into the bus give every speaker the
// same; the chain flags change only the effects: the main chain's cone filter (8) is open at
// the full cone level, and the second chain's reverb (2) adds to the level. A second link
// that the master bank holds maps the first voice into the second at 0.0, and the 3-D levels
// set that output's level as they do on the default levels: the same as without the link.
TEST_F(PositionalPlayback, EveryFlagPathRoutesAsTheBankFlagsSay) {
  enum class Routing { kPanned, kEverySpeakerAlike };
  struct Case {
    const char* options;
    Routing routing;
    double level;  // of the front left speaker; 0: only the routing's shape is checked
  };
  const double front = kToneRms * std::sqrt(double(tuning_->frontLevel));
  const Case cases[] = {
      {"flags=2", Routing::kPanned, 0.0},
      {"flags=16", Routing::kEverySpeakerAlike, front},
      {"flags=24", Routing::kEverySpeakerAlike, front},
      {"flags=18", Routing::kEverySpeakerAlike, 0.0},
      {"flags=26", Routing::kEverySpeakerAlike, 0.0},
      {"flags=16 second_link=nothing", Routing::kEverySpeakerAlike, front},
      {"flags=16 second_link=place", Routing::kEverySpeakerAlike, front},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.options);
    DestroySoundBank(bank_);
    Build("flagged", std::string("bank placed ") + c.options + "\n" +
                         (kPlacedBank + std::strlen("bank placed\n")));
    const std::array<double, kChannels> heard = Levels();
    using kiln::audio::kFrontLeft;
    if (c.level > 0.0) {
      EXPECT_NEAR(heard[kFrontLeft], c.level, 0.01 * c.level);
    }
    switch (c.routing) {
      case Routing::kPanned:
        EXPECT_GT(heard[kFrontLeft], 0.9 * front);
        EXPECT_NEAR(heard[kiln::audio::kFrontRight], heard[kFrontLeft], 1e-6);
        EXPECT_GT(heard[kiln::audio::kLowFrequency], 0.9 * kToneRms);
        for (uint32_t s :
             {kiln::audio::kFrontCenter, kiln::audio::kBackLeft, kiln::audio::kBackRight}) {
          EXPECT_EQ(heard[s], 0.0) << "speaker " << s;
        }
        break;
      case Routing::kEverySpeakerAlike:
        EXPECT_GT(heard[kFrontLeft], 0.0);
        for (uint32_t s = 0; s < kChannels; ++s) {
          EXPECT_NEAR(heard[s], heard[kFrontLeft], 1e-6) << "speaker " << s;
        }
        break;
    }
  }
}

}  // namespace
}  // namespace starvane::sound
