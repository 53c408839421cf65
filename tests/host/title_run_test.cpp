// The real program's title runs: scripted pads, the per-frame state digest that makes a
// scripted run repeatable, and a broken script stopping start-up.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using testing::GameData;
using ::testing::HasSubstr;
using testing::kHeadless;
using testing::ProgramSandbox;

// Frame number -> the digest logged for it.
std::map<uint64_t, std::string> FrameDigests(const std::string& log) {
  std::map<uint64_t, std::string> digests;
  // The digest must be exactly 16 upper-case hex digits. A line holding "[title] [debug] Frame 12
  // state 3 hash 00000000000000AB" files "00000000000000AB" under 12.
  static const std::regex kLine(R"(\[title\] \[debug\] Frame (\d+) state \d+ hash ([0-9A-F]{16}))");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) {
      // A frame logged more than once keeps its last digest.
      digests[std::stoull(match[1])] = match[2];
    }
  }
  return digests;
}

// Plays one script twice in the same sandbox and compares the two logs frame by frame, so no
// expected digest is stored here.
TEST(TitleRun, ScriptedRunLogsTheSameDigestsEveryTime) {
  ProgramSandbox sandbox;
  sandbox.WriteFile("pads.script",
                    "0 0 -\n"
                    "10 0 A 0 1\n"
                    "11 0 -\n"
                    "20 1 START\n"
                    "30 1 - -1 0 0 0 0.5 0\n");
  std::map<uint64_t, std::string> runs[2];
  for (auto& digests : runs) {
    auto result = sandbox.Run(
        {"--game_data_root=" + GameData(), "--log_file=run.log", "--log_level=debug",
         "--kiln_unpaced=true", "--kiln_exit_after_frames=120", "--kiln_input_script=pads.script"},
        kHeadless);
    ASSERT_EQ(result.exit_code, 0) << result.err;
    // Read before the next run, which logs under the same name.
    const std::string log = sandbox.ReadFile("run.log");
    EXPECT_THAT(log, HasSubstr("Pads follow the input script pads.script"));
    digests = FrameDigests(log);
    // Without this check two logs with no digest lines would pass: operator[] below yields an
    // empty string for an absent frame, and two empty strings are equal.
    ASSERT_GE(digests.size(), 120u) << log;
  }
  for (uint64_t frame = 0; frame < 120; ++frame) {
    EXPECT_EQ(runs[0][frame], runs[1][frame]) << "frame " << frame;
  }
}

TEST(TitleRun, BrokenInputScriptStopsStartUp) {
  ProgramSandbox sandbox;
  sandbox.WriteFile("pads.script", "0 0 -\n5 0 JUMP\n");
  // No frame limit is given: the failed start-up itself has to end the run.
  auto result = sandbox.Run(
      {"--game_data_root=" + GameData(), "--log_file=run.log", "--kiln_input_script=pads.script"},
      kHeadless);
  EXPECT_EQ(result.exit_code, 1);
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(log, HasSubstr("[input] [error] Input script pads.script:2: unknown button 'JUMP'"));
  EXPECT_THAT(log, HasSubstr("Runtime setup failed"));
}

}  // namespace
}  // namespace starvane
