// The real program on a game data folder whose primary bank is the playback bank: its
// headless capture holds the start-up loop and the timed one-shot, a bank naming a wave
// bank the folder lacks stops start-up, and a bank of 60,000 nested chunks is refused while
// the game goes on.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>

#include "kiln/base/filesystem.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/chunk.h"
#include "tests/host/program_runner.h"
#include "tests/sound_banks/capture_file.h"
#include "tests/sound_banks/memory_files.h"
#include "tests/sound_banks/playback_game_data.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound::test {
namespace {

using starvane::testing::kHeadless;
using ::testing::HasSubstr;
using ::testing::Not;

// Serves both as the frame count passed to the exit flag and as the factor in the expected capture
// length, so changing it moves the two together. It must stay more than three frames past the end
// of the one-shot, or the last window has nothing to measure.
constexpr uint32_t kRunFrames = 120;
constexpr double kHeard = 0.1;  // both tones play at 0.2 in each front speaker
constexpr double kSilent = 1e-3;

TEST(BankProgramRun, TheCaptureHoldsTheStartupLoopAndTheTimedOneShot) {
  const std::filesystem::path game_data = MakePlaybackGameData("playback_program");
  ASSERT_FALSE(game_data.empty());
  starvane::testing::ProgramSandbox sandbox;
  // The capture and log names are relative and are read back from the sandbox folder, so runs do
  // not share output files.
  const auto result = sandbox.Run(
      {"--game_data_root=" + game_data.string(), "--user_data_root=user", "--log_file=run.log",
       "--kiln_unpaced", "--kiln_exit_after_frames=" + std::to_string(kRunFrames),
       "--kiln_audio_capture=capture.wav"},
      kHeadless);
  // Fatal on purpose: after a failed run, the log and capture checks below would only add noise.
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(log, HasSubstr("Sound bank game:\\audio\\primary.sbk: 8 nodes"));
  EXPECT_THAT(log, Not(HasSubstr("[audio] [warning]")));
  EXPECT_THAT(log, Not(HasSubstr("[audio] [error]")));

  const CaptureFile capture = ReadCaptureFile(sandbox.folder() / "capture.wav");
  ASSERT_EQ(capture.channels, 2u);
  // ToneAmplitude cuts its window at the end of the capture, so this exact length check guarantees
  // that the windows below are measured in full.
  ASSERT_EQ(capture.frames(), size_t{kRunFrames} * kSamplesPerVideoFrame);
  // First frame after the one-shot. Windows are half-open and keep three frames clear of its start
  // and end, so a small shift in timing or a fading edge does not upset the levels.
  const uint32_t shot_end = kShotStartFrame + kShotFrames;
  for (uint32_t c = 0; c < 2; ++c) {
    SCOPED_TRACE(::testing::Message() << "channel " << c);
    EXPECT_GT(ToneAmplitude(capture, c, 0, 3, kLoopHz), kHeard) << "the loop from the start";
    EXPECT_GT(ToneAmplitude(capture, c, 3, kRunFrames, kLoopHz), kHeard) << "the loop goes on";
    EXPECT_LT(ToneAmplitude(capture, c, 0, kShotStartFrame - 3, kShotHz), kSilent);
    EXPECT_GT(ToneAmplitude(capture, c, kShotStartFrame + 3, shot_end - 3, kShotHz), kHeard)
        << "the one-shot a second in";
    EXPECT_LT(ToneAmplitude(capture, c, shot_end + 3, kRunFrames, kShotHz), kSilent);
  }
}

TEST(BankProgramRun, ABankNamingAMissingWaveBankStopsStartUp) {
  // The second argument puts the name of an absent wave bank into the otherwise usual playback
  // data, so that name is what the expected message must contain.
  const std::filesystem::path game_data =
      MakePlaybackGameData("playback_missing_wave_bank", "NoSuchTones");
  ASSERT_FALSE(game_data.empty());
  starvane::testing::ProgramSandbox sandbox;
  const auto result =
      sandbox.Run({"--game_data_root=" + game_data.string(), "--user_data_root=user",
                   "--log_file=run.log", "--kiln_unpaced", "--kiln_exit_after_frames=30"},
                  kHeadless);
  EXPECT_EQ(result.exit_code, 1);
  EXPECT_THAT(sandbox.ReadFile("run.log"),
              HasSubstr("The game data file game:\\audio\\NoSuchTones.wbk (looked for as " +
                        (game_data / "audio" / "NoSuchTones.wbk").string() +
                        ") is missing or cannot be read. Starvane cannot go on."));
}

// The data tree's only child is a chain of 60,000 empty containers: 480 KB that once ended
// the program with a stack overflow while the banks loaded.
TEST(BankProgramRun, ABankOf60000NestedChunksIsRefusedAndTheGameGoesOn) {
  pack::SoundBankTitle title;
  std::string error;
  ASSERT_TRUE(
      pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &title, &error))
      << error;
  constexpr uint32_t kLevels = 60000;
  // Eight bytes per level, a four-byte tag and a four-byte size, with no other payload: 60,000 * 8
  // = 480,000 bytes.
  Bytes chain(size_t{kLevels} * 8);
  for (uint32_t k = 0; k < kLevels; ++k) {
    StoreBe32(chain.data() + 8 * k, NamedTag(0));
    // The size counts the chunk's own header and everything nested in it. Level 0 gets 8 * 60,000
    // = 480,000, the whole chain; the last level, 59,999, gets 8, a bare header. Each chunk thus
    // ends exactly where its parent does, and depth is the only thing left to refuse.
    StoreBe32(chain.data() + 8 * k + 4, 8 * (kLevels - k));
  }
  const Bytes strings = StringBlock({title.keywords.data_tree});
  // The title keeps the root tag as text, while ChunkBytes takes a number, so its first four
  // characters are read as one big-endian value.
  const Bytes file =
      ChunkBytes(LoadBe32(reinterpret_cast<const uint8_t*>(title.keywords.root_tag.data())),
                 Cat({ChunkBytes(kStringTableTag, strings), ChunkBytes(NamedTag(0), chain)}));

  starvane::testing::ProgramSandbox sandbox;
  const std::filesystem::path game_data = sandbox.folder() / "gamedata";
  // Works on a copy, because the next statement overwrites the primary bank and the folder beside
  // the executable must stay intact.
  std::filesystem::copy(kiln::filesystem::GetExecutableFolder() / "gamedata", game_data,
                        std::filesystem::copy_options::recursive);
  // The temporary stream closes at the end of this statement, so the whole file is on disk before
  // the program starts.
  std::ofstream(game_data / "audio" / "primary.sbk", std::ios::binary)
      .write(reinterpret_cast<const char*>(file.data()), static_cast<std::streamsize>(file.size()));
  const auto result =
      sandbox.Run({"--game_data_root=" + game_data.string(), "--user_data_root=user",
                   "--log_file=run.log", "--kiln_unpaced", "--kiln_exit_after_frames=30"},
                  kHeadless);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(log, HasSubstr("Chunk file game:\\audio\\primary.sbk (looked for as " +
                             (game_data / "audio" / "primary.sbk").string() +
                             "): chunks nest more than 64 levels deep"));
  // Finding the secondary bank's line as well shows that refusing the primary one did not keep the
  // other from loading.
  EXPECT_THAT(log, HasSubstr("Sound bank game:\\audio\\secondary.sbk: "));
}

}  // namespace
}  // namespace starvane::sound::test
