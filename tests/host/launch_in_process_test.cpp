// The launch step and the closing path, driven in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>

#include "generated/default/image_info.h"
#include "host/kiln_app.h"
#include "host/log_capture_sink.h"
#include "kiln/base/filesystem.h"
#include "kiln/cvar/cvar.h"
#include "kiln/ui/sdl_windowed_app_context.h"

namespace kiln {
namespace {

using ::testing::HasSubstr;

// Starts on the built game data folder.
class TestApp : public KilnApp {
 public:
  explicit TestApp(ui::WindowedAppContext& context)
      : KilnApp(context, "starvane", starvane::kImageInfo, "") {}
  void AdjustPaths(PathConfig& paths) override {
    paths.game_data_root = filesystem::GetExecutableFolder() / "gamedata";
  }
  int Count(std::string_view text) const {
    int count = 0;
    for (const auto& entry : log_capture_sink()->Snapshot()) {
      count += entry.message.find(text) != std::string::npos;
    }
    return count;
  }
};

std::filesystem::path TestLog(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "_" + std::to_string(::getpid()) + ".log");
}

TEST(LaunchInProcess, SecondLaunchIsRefusedAndTheFirstRunsToTheEnd) {
  const std::filesystem::path log = TestLog("second_launch");
  ASSERT_TRUE(cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine));
  ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  TestApp app(context);
  ASSERT_TRUE(app.InitializeApp());  // posts the first launch step
  app.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 0);
  context.ExecutePendingFunctionsFromUIThread(false);
  app.DestroyApp();
  EXPECT_EQ(app.Count("a second launch is refused"), 1);
  EXPECT_EQ(app.Count("Title main function ran"), 1);
  EXPECT_EQ(app.Count("Execution complete"), 1);
  EXPECT_EQ(app.runtime(), nullptr);
  std::filesystem::remove(log);
}

TEST(LaunchInProcessDeathTest, ClosingTerminatesTheTitleAndExitsWithZero) {
  GTEST_FLAG_SET(death_test_style, "threadsafe");
  // The death test's child runs this body again: the name must not depend on its pid.
  const std::filesystem::path log = filesystem::GetExecutableFolder() / "closing_test.log";
  std::filesystem::remove(log);
  EXPECT_EXIT(
      {
        cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine);
        ui::SDLWindowedAppContext context;
        context.Initialize();
        TestApp app(context);
        app.InitializeApp();
        context.CallInUIThreadDeferred([&] { app.OnClosing(); });
        context.RunMainMessageLoop();
        std::exit(3);  // never reached: closing ends the process
      },
      ::testing::ExitedWithCode(0), "");
  std::stringstream text;
  text << std::ifstream(log).rdbuf();
  const std::string lines = text.str();
  const size_t closing = lines.find("[core] [info] Window closing, shutting down...");
  const size_t terminated = lines.find("[core] [info] Title terminated; hard-exiting process.");
  ASSERT_NE(closing, std::string::npos) << lines;
  ASSERT_NE(terminated, std::string::npos) << lines;
  EXPECT_LT(closing, terminated);
  std::filesystem::remove(log);
}

}  // namespace
}  // namespace kiln
