// The real program through the menus: a scripted game paused, resumed, paused again and
// quit, then the program left from the main menu; a second-mode game played to its end,
// its results left with B, then the program left from the main menu; and the sound
// options' frames as left and right change a volume.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <regex>
#include <sstream>

#include "console/xam/profile_settings.h"
#include "kiln/base/filesystem.h"
#include "kiln/gpu/image_file.h"
#include "kiln/online/online_store.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using ::testing::ElementsAre;
using testing::GameData;
using ::testing::HasSubstr;
using testing::kHeadlessGl33;
using testing::ProgramSandbox;
using testing::Tap;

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
      kHeadlessGl33);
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
       "--user_data_root=" + (sandbox.folder() / "user").string(), "--kiln_unpaced=true",
       "--kiln_input_script=pads.script", "--kiln_exit_after_frames=3000"},
      kHeadlessGl33);
  ASSERT_EQ(result.exit_code, 0) << result.err;
  const std::string log = sandbox.ReadFile("run.log");
  EXPECT_THAT(EnteredStates(log), ElementsAre("Starting", "Playing", "GameOver", "FrontEnd"));
  EXPECT_THAT(log, HasSubstr("XLaunchNewImage(system:\\menu): closing the title"));
  EXPECT_THAT(log, ::testing::Not(HasSubstr("Frame 2999 ")));
}

struct SoundOptionsRun {
  std::vector<kiln::gpu::Image> frames;  // 350, 400, then 550 on the main menu
  bool saved = false;                    // the control settings were written to the store
};

// A run to the sound options screen, its cursor on the effects volume, with `presses`
// added to the script; then back out of the options to the main menu.
SoundOptionsRun RunSoundOptions(const std::string& presses) {
  ProgramSandbox sandbox;
  std::string script = "0 0 -\n" + Tap(5, "START");  // past the title screen
  script += Tap(130, "DPAD_DOWN") + Tap(145, "DPAD_DOWN") + Tap(160, "DPAD_DOWN");  // Options
  script += Tap(175, "A") + Tap(240, "DPAD_DOWN") + Tap(255, "DPAD_DOWN") + Tap(270, "A");  // Sound
  script += presses + Tap(410, "B") + Tap(480, "B");  // the options, then the main menu
  sandbox.WriteFile("pads.script", script);
  const std::filesystem::path user = sandbox.folder() / "user";
  auto result =
      sandbox.Run({"--game_data_root=" + GameData(), "--gpu_plugin=gl", "--log_file=run.log",
                   "--user_data_root=" + user.string(), "--kiln_unpaced=true",
                   "--kiln_input_script=pads.script", "--kiln_exit_after_frames=560",
                   "--kiln_screenshot=350:frame350.png;400:frame400.png;550:frame550.png"},
                  kHeadlessGl33);
  EXPECT_EQ(result.exit_code, 0) << result.err;
  SoundOptionsRun run;
  for (const char* name : {"frame350.png", "frame400.png", "frame550.png"}) {
    std::string error;
    std::optional<kiln::gpu::Image> frame =
        kiln::gpu::ReadImageFile(sandbox.folder() / name, &error);
    EXPECT_TRUE(frame) << error;
    run.frames.push_back(frame.value_or(kiln::gpu::Image{}));
    // Kept for looking at.
    const std::filesystem::path kept =
        kiln::filesystem::GetExecutableFolder() / "test-output" / "front_end";
    std::filesystem::create_directories(kept);
    std::filesystem::copy_file(
        sandbox.folder() / name,
        kept / fmt::format("sound_options{}_{}", presses.empty() ? "" : "_left_right", name),
        std::filesystem::copy_options::overwrite_existing);
  }
  auto store = kiln::online::OnlineStore::OpenFolder(user);
  run.saved =
      store->TitleSetting(kiln::online::kLocalUserXuid, console::xam::kTitleSetting1).has_value();
  return run;
}

TEST(FrontEndRun, LeftThenRightOnAVolumeDrawsTheScreenAsBeforeAndSavesOnLeaving) {
  const SoundOptionsRun untouched = RunSoundOptions("");
  const SoundOptionsRun pressed = RunSoundOptions(Tap(340, "DPAD_LEFT") + Tap(370, "DPAD_RIGHT"));
  ASSERT_EQ(untouched.frames.size(), 3u);
  ASSERT_EQ(pressed.frames.size(), 3u);
  ASSERT_FALSE(untouched.frames[0].rgba.empty());
  ASSERT_EQ(untouched.frames[0].rgba.size(), pressed.frames[0].rgba.size());
  EXPECT_FALSE(untouched.frames[0].rgba == pressed.frames[0].rgba)
      << "left alone lowers the drawn volume";
  EXPECT_TRUE(untouched.frames[1].rgba == pressed.frames[1].rgba) << "right restores it";
  EXPECT_FALSE(untouched.saved) << "nothing changed, nothing saved";
  EXPECT_TRUE(pressed.saved) << "a change is saved on leaving, though the value is back";
}

}  // namespace
}  // namespace starvane
