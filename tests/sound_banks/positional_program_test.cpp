// The program on a copy of the game data whose primary bank plays a tone through a
// positional submix from its start-up cue: the listener the sound start-up builds places
// the source in the middle, on both front speakers alike, with no warning on the way; the
// same with every bank flag set.
#include <cmath>
#include <cstring>
#include <filesystem>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound {
namespace {

constexpr char kPrimaryBank[] = R"(bank primary
single_wave_player tone wave_bank=tones wave_entry=0 channels=1
  output node=place
positional_submix place
  position x=0 y=0 z=0

cue startup steps=0 stack=0
  TriggerNode tone 0
  End
)";

constexpr uint32_t kPresentedFrames = 90;  // presented frames, 800 samples each
constexpr uint32_t kSettledFrames = 60;    // the master fade is up by then

struct ProgramRun {
  testing::ProgramResult result;
  std::string log;
  std::vector<float> samples;  // stereo frames
};

// The program on a copy of the game data whose primary bank is compiled from `source`.
ProgramRun RunWithPrimaryBank(testing::ProgramSandbox& sandbox, const std::string& source) {
  ProgramRun run;
  const std::filesystem::path game_data = sandbox.folder() / "gamedata";
  std::filesystem::copy(kiln::filesystem::GetExecutableFolder() / "gamedata", game_data,
                        std::filesystem::copy_options::recursive);
  sandbox.WriteFile("positional.bank", source);
  pack::SoundBankTitle title;
  std::string error;
  EXPECT_TRUE(
      pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &title, &error))
      << error;
  EXPECT_TRUE(pack::CompileBankFile(sandbox.folder() / "positional.bank",
                                    game_data / "audio" / "primary.sbk", title, &error))
      << error;
  run.result = sandbox.Run(
      {"--game_data_root=" + game_data.string(), "--log_file=run.log", "--kiln_unpaced=true",
       "--kiln_exit_after_frames=" + std::to_string(kPresentedFrames),
       "--kiln_audio_capture=capture.wav"},
      {{"SDL_VIDEODRIVER", "offscreen"}, {"SDL_AUDIODRIVER", "dummy"}});
  run.log = sandbox.ReadFile("run.log");
  // A stereo float capture: its samples follow the 58-byte header.
  const std::string wav = sandbox.ReadFile("capture.wav");
  if (wav.size() > 58) {
    run.samples.resize((wav.size() - 58) / sizeof(float));
    std::memcpy(run.samples.data(), wav.data() + 58, run.samples.size() * sizeof(float));
  }
  return run;
}

void ExpectNoWarnings(const ProgramRun& run) {
  EXPECT_EQ(run.log.find("[warning]"), std::string::npos) << run.log;
  EXPECT_EQ(run.log.find("[error]"), std::string::npos) << run.log;
  EXPECT_NE(run.log.find("primary.sbk: 2 nodes (0 of unknown kind), 1 cues"), std::string::npos)
      << run.log;
}

// The RMS of the left channel once the master fade is up; both channels must be equal.
double SettledLevel(const ProgramRun& run) {
  double sum = 0.0;
  const size_t first = size_t{kSettledFrames} * 800;
  const size_t last = size_t{kPresentedFrames} * 800;
  for (size_t n = first; n < last; ++n) {
    EXPECT_EQ(run.samples[2 * n], run.samples[2 * n + 1]) << "sample " << n;
    sum += double(run.samples[2 * n]) * run.samples[2 * n];
  }
  return std::sqrt(sum / double(last - first));
}

TEST(PositionalProgram, ACentredSourceWithoutWarnings) {
  testing::ProgramSandbox sandbox;
  const ProgramRun run = RunWithPrimaryBank(sandbox, kPrimaryBank);
  ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
  ExpectNoWarnings(run);
  ASSERT_EQ(run.samples.size(), size_t{kPresentedFrames} * 800 * 2);
  // The packed tone (440 Hz at 0.5) at sqrt(0.5), the front share of the title data.
  EXPECT_NEAR(SettledLevel(run), 0.25, 0.0025);
}

// The flag paths, each heard on both sides alike with no warning and within a factor of
// two of the two-voice level: two voices per bus (16), with the chain whose cone filter
// follows the full cone level (24), every flag (26), and a second link to a node the master
// bank holds, the submix itself (the primary bank is the first made).
TEST(PositionalProgram, EveryFlagPathIsHeardWithoutWarnings) {
  double two_voices = 0.0;
  for (const char* options : {"flags=16", "flags=24", "flags=26", "flags=16 second_link=place"}) {
    SCOPED_TRACE(options);
    testing::ProgramSandbox sandbox;
    const ProgramRun run =
        RunWithPrimaryBank(sandbox, std::string("bank primary ") + options + "\n" +
                                        (kPrimaryBank + std::strlen("bank primary\n")));
    ASSERT_EQ(run.result.exit_code, 0) << run.result.err;
    ExpectNoWarnings(run);
    ASSERT_EQ(run.samples.size(), size_t{kPresentedFrames} * 800 * 2);
    const double level = SettledLevel(run);
    if (two_voices == 0.0) {
      two_voices = level;
      EXPECT_GT(level, 0.1);
    }
    EXPECT_GT(level, two_voices / 2);
    EXPECT_LT(level, two_voices * 2);
  }
}

}  // namespace
}  // namespace starvane::sound
