// The real program through the in-game menus: a scripted game paused, resumed, paused
// again and quit, then the program left from the main menu; a second-mode game played to
// its end, its results left with B, then the program left from the main menu.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <map>
#include <regex>
#include <sstream>

#include "kiln/base/filesystem.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using ::testing::ElementsAre;
using ::testing::HasSubstr;
using testing::ProgramSandbox;

const std::map<std::string, std::string> kHeadless = {{"SDL_VIDEODRIVER", "offscreen"},
                                                      {"SDL_AUDIODRIVER", "dummy"},
                                                      {"MESA_GL_VERSION_OVERRIDE", "3.3"}};

std::string GameData() {
  return (kiln::filesystem::GetExecutableFolder() / "gamedata").string();
}

// One press of `buttons` on pad 0 at `frame`, released on the next.
std::string Tap(int frame, const char* buttons) {
  return fmt::format("{} 0 {}\n{} 0 -\n", frame, buttons, frame + 1);
}

// The states each "Game state A -> B" line enters.
std::vector<std::string> EnteredStates(const std::string& log) {
  std::vector<std::string> states;
  static const std::regex kLine(R"(\[title\] \[debug\] Game state \w+ -> (\w+))");
  std::istringstream lines(log);
  for (std::string line; std::getline(lines, line);) {
    std::smatch match;
    if (std::regex_search(line, match, kLine)) {
      states.push_back(match[1]);
    }
  }
  return states;
}

TEST(FrontEndRun, PauseResumeQuitAndLeaveEndTheProgramByItself) {
  ProgramSandbox sandbox;
  std::string script = "0 0 -\n" + Tap(5, "START");                     // past the title screen
  script += Tap(130, "A") + Tap(150, "A");                              // Play, the first mode
  script += Tap(220, "START") + Tap(240, "DPAD_DOWN") + Tap(260, "B");  // Options, resume
  script += Tap(280, "START");  // the pause opens on Resume again
  for (int frame : {300, 310, 320, 330}) {
    script += Tap(frame, "DPAD_DOWN");  // down to Quit
  }
  script += Tap(340, "A") + Tap(360, "DPAD_DOWN") + Tap(370, "A");  // Yes
  for (int frame : {420, 430, 440, 450}) {
    script += Tap(frame, "DPAD_DOWN");  // down to Exit
  }
  script += Tap(460, "A") + Tap(480, "DPAD_DOWN") + Tap(490, "A");  // Yes
  sandbox.WriteFile("pads.script", script);
  // The frame limit only guards against a run that does not end.
  auto result = sandbox.Run(
      {"--game_data_root=" + GameData(), "--gpu_plugin=", "--log_file=run.log", "--log_level=debug",
       "--kiln_unpaced=true", "--kiln_input_script=pads.script", "--kiln_exit_after_frames=2000"},
      kHeadless);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(EnteredStates(log), ElementsAre("Starting", "Playing", "Paused", "Playing", "Paused",
                                              "GameOver", "FrontEnd"));
  EXPECT_THAT(log, HasSubstr("XLaunchNewImage(system:\\menu): closing the title"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("Frame 1999 ")));
}

TEST(FrontEndRun, SecondModeGameEndsByItselfAndBLeavesTheResults) {
  ProgramSandbox sandbox;
  std::string script = "0 0 -\n" + Tap(5, "START");
  script += Tap(130, "A") + Tap(200, "DPAD_DOWN") + Tap(220, "A");  // Play, the second mode
  // Idle sticks lose the three lives; the results follow the game over.
  script += Tap(1600, "B");
  for (int frame : {1670, 1680, 1690, 1700}) {
    script += Tap(frame, "DPAD_DOWN");  // the main menu again: down to Exit
  }
  script += Tap(1710, "A") + Tap(1730, "DPAD_DOWN") + Tap(1740, "A");  // Yes
  sandbox.WriteFile("pads.script", script);
  auto result = sandbox.Run(
      {"--game_data_root=" + GameData(), "--gpu_plugin=", "--log_file=run.log", "--log_level=debug",
       "--kiln_unpaced=true", "--kiln_input_script=pads.script", "--kiln_exit_after_frames=3000"},
      kHeadless);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(EnteredStates(log), ElementsAre("Starting", "Playing", "GameOver", "FrontEnd"));
  EXPECT_THAT(log, HasSubstr("XLaunchNewImage(system:\\menu): closing the title"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("Frame 2999 ")));
}

}  // namespace
}  // namespace starvane
