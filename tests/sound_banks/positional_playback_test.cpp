// A compiled bank whose looping 440 Hz tone feeds a positional submix, played on the real
// audio library and its effects and rendered straight from its mixer, the way manual mode
// renders: a source at the listener comes out on the front left and right at sqrt(K5) of
// the wave, nothing reaches the other speakers but the unpanned channel, and a muted node
// is silent.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>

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
constexpr uint32_t kFrames = 48000;  // one second: a whole number of the tone's cycles

constexpr char kBank[] = R"(bank placed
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

TEST(PositionalPlayback, ACentredSourceAtUnitLevelAndMuted) {
  const std::filesystem::path game_data = kiln::filesystem::GetExecutableFolder() / "gamedata";
  std::ifstream image_file(game_data / "default.xex", std::ios::binary);
  const std::vector<uint8_t> image(std::istreambuf_iterator<char>(image_file), {});
  ASSERT_FALSE(image.empty()) << "run from the build folder, after packing the data";
  ASSERT_TRUE(kiln::cvar::SetFlagText("game_data_root", game_data.string(),
                                      kiln::cvar::ValueSource::kRuntime));
  const TitleData data(image);
  const SoundEngineTuning tuning = BindSoundEngineTuning(data);
  const SoundBankTitleData title = BindSoundBankTitleData(data);
  SetSoundNodeKindTuning(title.kinds);
  SetSubmixTuning(BindSubmixTuning(data));
  InitSoundEngine(tuning, BindAudioEffectTuning(data));
  SpeakerGains().spreadDistance = tuning.spreadDistance;
  SetupSpeakerGains();
  SoundGlobals().masterFade = 1.0f;  // past the start's fade-in
  LoadWaveBanks(*SoundGlobals().waveBanks, tuning.waveBankPrefix, tuning.waveBankSuffix);

  const std::filesystem::path out = STARVANE_TEST_OUTPUT_DIR;
  std::filesystem::create_directories(out);
  std::ofstream(out / "placed.bank") << kBank;
  const pack::SoundBankTitle source_title{title.keywords, title.names};
  std::string error;
  ASSERT_TRUE(pack::CompileBankFile(out / "placed.bank", out / "placed.sbk", source_title, &error))
      << error;

  PagePool pool;
  alignas(SoundContext) unsigned char context_block[sizeof(SoundContext)];
  SoundContext* context = BuildSoundContext(context_block);
  ChunkFileCache cache(title.keywords.data_names());
  SoundBank bank(pool);
  ASSERT_EQ(ParseSoundBank(bank, (out / "placed.sbk").string(), context, {title.keywords, cache}),
            1u);
  CreateBankVoices(bank);
  StartBankVariables(bank);
  SetupBankOutputs(bank, "bank_update", "bank_setup", true);
  auto& place = static_cast<PositionalSubmixNode&>(*bank.nodes[1]);
  ASSERT_EQ(place.voices.size(), 1u);

  bank.nodes[0]->Trigger(0);
  uint32_t voices = 0;
  UpdateSoundBank(bank, 1e-4f, &voices);
  Render(1024);  // past the first frames of the new levels
  const std::vector<float> heard = Render(kFrames);
  place.muted = 1;
  UpdateSoundBank(bank, 1e-4f, &voices);
  Render(1024);
  const std::vector<float> muted = Render(kFrames);

  const double tone_rms = 0.5 / std::sqrt(2.0);  // the packed tone: 440 Hz at 0.5
  const double front = tone_rms * std::sqrt(double(tuning.frontLevel));
  EXPECT_NEAR(ChannelRms(heard, kiln::audio::kFrontLeft), front, 0.01 * front);
  EXPECT_NEAR(ChannelRms(heard, kiln::audio::kFrontRight), front, 0.01 * front);
  EXPECT_NEAR(ChannelRms(heard, kiln::audio::kLowFrequency), tone_rms, 0.01 * tone_rms)
      << "the unpanned level";
  for (uint32_t c : {kiln::audio::kFrontCenter, kiln::audio::kBackLeft, kiln::audio::kBackRight}) {
    EXPECT_EQ(ChannelRms(heard, c), 0.0) << "channel " << c;
  }
  for (uint32_t c = 0; c < kChannels; ++c) {
    EXPECT_EQ(ChannelRms(muted, c), 0.0) << "muted, channel " << c;
  }
  DestroySoundBank(bank);
}

}  // namespace
}  // namespace starvane::sound
