// The real program finding, loading and launching the title image, and its failures.
#include <signal.h>
#include <string.h>

#include <set>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "kiln/xex/xex_builder.h"
#include "tests/host/program_runner.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"

namespace starvane {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;
using testing::kHeadless;
using ::testing::Not;
using testing::ProgramSandbox;

// The audio back end's totals, logged as every paced run ends; on SDL's dummy driver,
// which these runs play on, they say the run had no sound device.
constexpr const char* kAudioTotals =
    R"(\[audio\] \[info\] This run had no sound device: its sound was mixed and not played)";

std::filesystem::path BuiltGameData() {
  return kiln::filesystem::GetExecutableFolder() / "gamedata";
}

TEST(Launch, StartupFailuresAreLoggedAndShown) {
  ProgramSandbox sandbox;
  const std::filesystem::path root = sandbox.folder();
  sandbox.WriteFile("a_file", "not a folder");
  std::filesystem::create_directories(root / "empty");
  sandbox.WriteFile("damaged/default.xex", "SVXE but not an image at all");
  // An image that loads, but whose entry point starts no function: the launch fails.
  const std::vector<uint8_t> no_entry =
      kiln::xex::ImageBuilder(0x53560001, translation::kGuestImageBase,
                              translation::kGuestImageSize, translation::kEntryPointAddress + 0x100)
          .Build();
  sandbox.WriteFile("no_entry/default.xex", std::string(no_entry.begin(), no_entry.end()));
  struct Case {
    std::string game_data_root;
    std::string message;
  } cases[] = {
      {(root / "missing").string(),
       "--game_data_root does not exist: " + (root / "missing").string()},
      {(root / "a_file").string(),
       "--game_data_root is not a directory: " + (root / "a_file").string()},
      {(root / "empty").string(),
       "Entrypoint XEX not found: " + (root / "empty" / "default.xex").string()},
      {(root / "damaged").string(),
       "Failed to load XEX (" + (root / "damaged" / "default.xex").string() + "): C000007B"},
      {(root / "no_entry").string(), "Failed to launch module"},
  };
  for (const Case& c : cases) {
    auto result =
        sandbox.Run({"--game_data_root=" + c.game_data_root, "--log_file=run.log"}, kHeadless);
    EXPECT_EQ(result.exit_code, 1) << c.message;
    EXPECT_THAT(sandbox.ReadFile("run.log"), HasSubstr("[core] [error] " + c.message));
    // Printed once: the log line, with no message box copy beside it.
    const size_t first = result.err.find(c.message + "\n");
    EXPECT_NE(first, std::string::npos) << result.err;
    EXPECT_EQ(result.err.find(c.message, first + 1), std::string::npos) << result.err;
  }
}

// The title's loop runs until the window closes; the frame limit closes it as a user
// would.
TEST(Launch, TitleRunsUntilTheWindowCloses) {
  ProgramSandbox sandbox;
  auto result = sandbox.Run({"--game_data_root=" + BuiltGameData().string(), "--log_file=run.log",
                             "--kiln_unpaced=true", "--kiln_exit_after_frames=60"},
                            kHeadless);
  EXPECT_EQ(result.exit_code, 0);
  const std::string log = sandbox.ReadFile("run.log");
  const size_t loaded = log.find("[runtime] [info] Loaded ");
  const size_t closing = log.find("[core] [info] Window closing, shutting down...");
  ASSERT_NE(loaded, std::string::npos) << log;
  ASSERT_NE(closing, std::string::npos) << log;
  EXPECT_LT(loaded, closing);
  EXPECT_THAT(log, HasSubstr("title 53560001, entry point 82020000"));
  EXPECT_THAT(log, HasSubstr("Title terminated; hard-exiting process."));
  EXPECT_THAT(log, Not(HasSubstr("[error]")));
}

// Closing ends the process without running destructors: the audio back end's totals are
// logged on the way out. A paced run plays through a device (SDL's dummy driver here).
TEST(Launch, ClosingTheWindowLogsTheAudioTotals) {
  ProgramSandbox sandbox;
  auto result = sandbox.Run({"--game_data_root=" + BuiltGameData().string(),
                             "--gpu_plugin=", "--log_file=run.log", "--kiln_exit_after_frames=10"},
                            kHeadless);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  const size_t terminated = log.find("Title terminated; hard-exiting process.");
  ASSERT_NE(terminated, std::string::npos) << log;
  EXPECT_THAT(log.substr(terminated), ContainsRegex(kAudioTotals));
}

// A paced run with its per-frame lines on standard error, for a test that acts on it.
void StartPaced(const ProgramSandbox& sandbox) {
  sandbox.Start({"--game_data_root=" + BuiltGameData().string(),
                 "--gpu_plugin=", "--log_file=run.log", "--log_level=debug"},
                kHeadless);
}

bool WaitForFrame(const ProgramSandbox& sandbox, int frame) {
  const std::string line = "Frame " + std::to_string(frame) + " state";
  return sandbox.WaitForOutput(
      [&](const std::string& err) { return err.find(line) != std::string::npos; });
}

// However the system asks the run to end (SIGTERM; SIGINT, as Ctrl+C sends it; SIGHUP, as
// a closed terminal sends it), it ends through the closing path with exit code 0: the title
// terminated, then the audio back end's totals.
TEST(Launch, TheSystemsSignalsEndTheRunThroughTheClosingPath) {
  struct Case {
    int signal;
    const char* closing;
  } const cases[] = {
      {SIGTERM, "[core] [info] Window closing, shutting down..."},
      {SIGINT, "[core] [info] Window closing, shutting down..."},
      {SIGHUP, "[core] [info] SIGHUP: the terminal hung up, shutting down..."},
  };
  ProgramSandbox sandbox;
  for (const Case& c : cases) {
    SCOPED_TRACE(sigabbrev_np(c.signal));
    StartPaced(sandbox);
    ASSERT_TRUE(WaitForFrame(sandbox, 30)) << sandbox.ReadFile("stderr.txt");
    const auto result = sandbox.Close(c.signal);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    const std::string log = sandbox.ReadFile("run.log");
    const size_t closing = log.find(c.closing);
    ASSERT_NE(closing, std::string::npos) << log;
    const size_t terminated = log.find("Title terminated; hard-exiting process.", closing);
    ASSERT_NE(terminated, std::string::npos) << log;
    EXPECT_THAT(log.substr(terminated), ContainsRegex(kAudioTotals));
  }
}

// `starvane 2>&1 | tee run.txt` in a terminal that is then closed: tee takes the hang-up
// and goes first, and what the program writes to standard error then finds no reader. The
// run ends as any hang-up ends it, with its end in the log file.
TEST(Launch, AHangUpEndsARunWhoseStandardErrorLostItsReader) {
  ProgramSandbox sandbox;
  sandbox.ErrorToAGonePipe();
  StartPaced(sandbox);
  ASSERT_TRUE(sandbox.WaitForOutput(
      [](const std::string& log) {
        return log.find("[runtime] [info] Loaded ") != std::string::npos;
      },
      "run.log"))
      << "the run did not start: " << sandbox.ReadFile("run.log");
  const auto result = sandbox.Close(SIGHUP);
  EXPECT_EQ(result.exit_code, 0);
  const std::string log = sandbox.ReadFile("run.log");
  const size_t closing = log.find("[core] [info] SIGHUP: the terminal hung up, shutting down...");
  ASSERT_NE(closing, std::string::npos) << log;
  EXPECT_THAT(log.substr(closing), ContainsRegex(kAudioTotals));
}

// The run's end is bounded: an end that stalls (here its step that stops the title) is cut
// short, and the process still ends with the run's code, saying so in the log file.
TEST(Launch, AnEndThatStallsIsCutShortWithTheRunsCode) {
  ProgramSandbox sandbox;
  sandbox.Start({"--game_data_root=" + BuiltGameData().string(), "--gpu_plugin=",
                 "--log_file=run.log", "--log_level=debug", "--kiln_exit_stall_ms=60000"},
                kHeadless);
  ASSERT_TRUE(WaitForFrame(sandbox, 30)) << sandbox.ReadFile("stderr.txt");
  const auto result = sandbox.Close(SIGTERM);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  const size_t closing = log.find("[core] [info] Window closing, shutting down...");
  ASSERT_NE(closing, std::string::npos) << log;
  EXPECT_THAT(log.substr(closing),
              HasSubstr("[core] [error] The run's end took longer than 10 s and was cut short"));
  EXPECT_THAT(log, Not(HasSubstr("Title terminated")));
}

// Started under nohup, the program keeps SIGHUP ignored and runs on after one.
TEST(Launch, ARunStartedWithHangUpsIgnoredRunsOnAfterOne) {
  ProgramSandbox sandbox;
  sandbox.IgnoreHangUps();
  StartPaced(sandbox);
  ASSERT_TRUE(WaitForFrame(sandbox, 30)) << sandbox.ReadFile("stderr.txt");
  kill(sandbox.pid(), SIGHUP);
  EXPECT_TRUE(WaitForFrame(sandbox, 60)) << "the run ended at the hang-up";
  const auto result = sandbox.Close();
  EXPECT_EQ(result.exit_code, 0) << result.err;
  EXPECT_THAT(sandbox.ReadFile("run.log"), Not(HasSubstr("SIGHUP")));
}

// A launcher may start the program with standard streams closed. The run plays to its
// frame limit and ends as a closed window ends it, and its log file holds its own lines
// only: no file or pipe of the run took a closed stream's place.
TEST(Launch, ARunStartedWithItsStandardStreamsClosedPlaysToItsEnd) {
  const std::set<int> cases[] = {{2}, {1, 2}, {0, 2}, {0, 1, 2}};
  ProgramSandbox sandbox;
  for (const std::set<int>& closed : cases) {
    SCOPED_TRACE(::testing::PrintToString(closed));
    sandbox.CloseAtStart(closed);
    const auto result = sandbox.Run(
        {"--game_data_root=" + BuiltGameData().string(), "--gpu_plugin=", "--log_file=run.log",
         "--log_level=debug", "--kiln_unpaced=true", "--kiln_exit_after_frames=30"},
        kHeadless);
    EXPECT_EQ(result.exit_code, 0);
    const std::string log = sandbox.ReadFile("run.log");
    EXPECT_THAT(log, HasSubstr("[title] [debug] Frame 29 state"));
    EXPECT_THAT(log, Not(HasSubstr("SIGHUP")));
    const std::string closing = "[core] [info] Window closing, shutting down...";
    const size_t first = log.find(closing);
    ASSERT_NE(first, std::string::npos) << log;
    EXPECT_EQ(log.find(closing, first + 1), std::string::npos) << "the log holds a line twice";
  }
}

TEST(Launch, ImageNamedInOtherLetterCaseIsFound) {
  ProgramSandbox sandbox;
  std::filesystem::create_directories(sandbox.folder() / "data");
  std::filesystem::copy_file(BuiltGameData() / "default.xex",
                             sandbox.folder() / "data" / "DEFAULT.XEX");
  // The title's textures beside it, so only the image's name differs.
  std::filesystem::copy(BuiltGameData() / "textures", sandbox.folder() / "data" / "textures");
  auto result =
      sandbox.Run({"--game_data_root=" + (sandbox.folder() / "data").string(), "--log_file=run.log",
                   "--kiln_unpaced=true", "--kiln_exit_after_frames=2"},
                  kHeadless);
  EXPECT_EQ(result.exit_code, 0);
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(log, HasSubstr("DEFAULT.XEX (title 53560001"));
  EXPECT_THAT(log, HasSubstr("Window closing, shutting down..."));
}

// A title whose start-up cannot go on shows why and makes the program fail.
TEST(Launch, MissingGameDataFileEndsTheProgramWithExitCodeOne) {
  ProgramSandbox sandbox;
  std::filesystem::create_directories(sandbox.folder() / "data");
  std::filesystem::copy_file(BuiltGameData() / "default.xex",
                             sandbox.folder() / "data" / "default.xex");
  auto result = sandbox.Run({"--game_data_root=" + (sandbox.folder() / "data").string(),
                             "--log_file=run.log", "--kiln_unpaced=true"},
                            kHeadless);
  EXPECT_EQ(result.exit_code, 1);
  const std::string message = "The game data file game:\\textures\\line.png (looked for as " +
                              (sandbox.folder() / "data" / "textures" / "line.png").string() +
                              ") is missing or cannot be read.";
  EXPECT_THAT(sandbox.ReadFile("run.log"), HasSubstr("[title] [error] " + message));
  EXPECT_THAT(result.err, HasSubstr(message));
  EXPECT_THAT(sandbox.ReadFile("run.log"), HasSubstr("Execution complete"));
}

}  // namespace
}  // namespace starvane
