// The program on a copy of the game data whose primary bank plays a tone through a
// positional submix from its start-up cue: the listener the sound start-up builds places
// the source in the middle, on both front speakers alike, with no warning on the way.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound {
namespace {

constexpr char kBank[] = R"(bank primary
single_wave_player tone wave_bank=tones wave_entry=0 channels=1
  output node=place
positional_submix place
  position x=0 y=0 z=0

cue startup steps=0 stack=0
  TriggerNode tone 0
  End
)";

constexpr uint32_t kFrames = 90;         // presented frames, 800 samples each
constexpr uint32_t kSettledFrames = 60;  // the master fade is up by then

TEST(PositionalProgram, ACentredSourceWithoutWarnings) {
  testing::ProgramSandbox sandbox;
  const std::filesystem::path game_data = sandbox.folder() / "gamedata";
  std::filesystem::copy(kiln::filesystem::GetExecutableFolder() / "gamedata", game_data,
                        std::filesystem::copy_options::recursive);
  sandbox.WriteFile("positional.bank", kBank);
  pack::SoundBankTitle title;
  std::string error;
  ASSERT_TRUE(
      pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &title, &error))
      << error;
  ASSERT_TRUE(pack::CompileBankFile(sandbox.folder() / "positional.bank",
                                    game_data / "audio" / "primary.sbk", title, &error))
      << error;

  const testing::ProgramResult result = sandbox.Run(
      {"--game_data_root=" + game_data.string(), "--log_file=run.log", "--kiln_unpaced=true",
       "--kiln_exit_after_frames=" + std::to_string(kFrames), "--kiln_audio_capture=capture.wav"},
      {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_EQ(log.find("[warning]"), std::string::npos) << log;
  EXPECT_EQ(log.find("[error]"), std::string::npos) << log;
  EXPECT_NE(log.find("primary.sbk: 2 nodes (0 of unknown kind), 1 cues"), std::string::npos) << log;

  // A stereo float capture: its samples follow the 58-byte header.
  const std::string wav = sandbox.ReadFile("capture.wav");
  ASSERT_EQ(wav.size(), 58u + size_t{kFrames} * 800 * 2 * sizeof(float));
  std::vector<float> samples((wav.size() - 58) / sizeof(float));
  std::memcpy(samples.data(), wav.data() + 58, samples.size() * sizeof(float));
  double sum = 0.0;
  const size_t first = size_t{kSettledFrames} * 800;
  const size_t last = size_t{kFrames} * 800;
  for (size_t n = first; n < last; ++n) {
    ASSERT_EQ(samples[2 * n], samples[2 * n + 1]) << "sample " << n;
    sum += double(samples[2 * n]) * samples[2 * n];
  }
  // The packed tone (440 Hz at 0.5) at sqrt(0.5), the front share of the title data.
  EXPECT_NEAR(std::sqrt(sum / double(last - first)), 0.25, 0.0025);
}

}  // namespace
}  // namespace starvane::sound
