// The launch step and the closing path, driven in-process.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <functional>
#include <sstream>

#include "generated/default/image_info.h"
#include "host/kiln_app.h"
#include "host/log_capture_sink.h"
#include "kiln/base/filesystem.h"
#include "kiln/base/message_box.h"
#include "kiln/cvar/cvar.h"
#include "kiln/run_end/run_end_tasks.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/xex/xex_builder.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"

namespace kiln {
namespace {

using ::testing::HasSubstr;

// Starts on the built game data folder, or on another one.
class TestApp : public KilnApp {
 public:
  explicit TestApp(ui::WindowedAppContext& context,
                   std::filesystem::path game_data = filesystem::GetExecutableFolder() / "gamedata")
      : KilnApp(context, "starvane", starvane::kImageInfo, ""), game_data_(std::move(game_data)) {}
  void AdjustPaths(PathConfig& paths) override { paths.game_data_root = game_data_; }
  int Count(std::string_view text) const {
    int count = 0;
    for (const auto& entry : log_capture_sink()->Snapshot()) {
      count += entry.message.find(text) != std::string::npos;
    }
    return count;
  }

 private:
  std::filesystem::path game_data_;
};

// A game data folder whose image holds none of the title's data: the title's main
// function stops at its start and the title ends with exit code 1.
std::filesystem::path DataThatDoesNotBind(const char* name) {
  std::filesystem::path folder = std::filesystem::temp_directory_path() /
                                 (std::string(name) + "_" + std::to_string(::getpid()));
  std::filesystem::create_directories(folder);
  std::vector<uint8_t> image =
      xex::ImageBuilder(0x53560001, translation::kGuestImageBase, translation::kGuestImageSize,
                        translation::kEntryPointAddress)
          .Build();
  std::ofstream(folder / "default.xex", std::ios::binary)
      .write(reinterpret_cast<const char*>(image.data()),
             static_cast<std::streamsize>(image.size()));
  return folder;
}

std::filesystem::path TestLog(const char* name) {
  return std::filesystem::temp_directory_path() /
         (std::string(name) + "_" + std::to_string(::getpid()) + ".log");
}

TEST(LaunchInProcess, SecondLaunchIsRefusedAndTheFirstRunsToTheEnd) {
  const std::filesystem::path log = TestLog("second_launch");
  ASSERT_TRUE(cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine));
  std::vector<std::string> boxes;
  SetMessageBoxHook([&](SimpleMessageBoxType, std::string_view text) { boxes.emplace_back(text); });
  const std::filesystem::path data = DataThatDoesNotBind("second_launch_data");
  ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  TestApp app(context, data);
  ASSERT_TRUE(app.InitializeApp());  // posts the first launch step
  app.LaunchModule();
  EXPECT_EQ(context.RunMainMessageLoop(), 1) << "the title's failure is the loop's code";
  context.DropPendingFunctions();
  app.DestroyApp();
  EXPECT_EQ(app.Count("a second launch is refused"), 1);
  EXPECT_EQ(app.Count("The title data cannot be used: title data entry 'input.stick_offset' "
                      "is missing"),
            1);
  EXPECT_EQ(app.Count("Execution complete"), 1);
  EXPECT_EQ(app.runtime(), nullptr);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0], HasSubstr("The title data cannot be used"));
  SetMessageBoxHook({});
  std::filesystem::remove(log);
  std::filesystem::remove_all(data);
}

// A run the title ends (here by failing at its start) ends in the message loop, not through
// OnClosing: the run-end tasks run as the application goes, after the title's threads.
TEST(LaunchInProcess, TheRunEndTasksRunWhenTheTitleEndsTheRun) {
  const std::filesystem::path log = TestLog("run_end_tasks");
  ASSERT_TRUE(cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine));
  SetMessageBoxHook([](SimpleMessageBoxType, std::string_view) {});
  // Process-wide, as the task is: each round of a repeated run counts its own.
  static std::atomic<int> runs;
  runs = 0;
  AddRunEndTask([] { ++runs; });
  const std::filesystem::path data = DataThatDoesNotBind("run_end_tasks_data");
  ui::SDLWindowedAppContext context;
  ASSERT_TRUE(context.Initialize());
  TestApp app(context, data);
  ASSERT_TRUE(app.InitializeApp());
  EXPECT_EQ(context.RunMainMessageLoop(), 1);
  context.DropPendingFunctions();
  EXPECT_EQ(runs, 0);
  app.DestroyApp();
  EXPECT_EQ(runs, 1);
  SetMessageBoxHook({});
  std::filesystem::remove(log);
  std::filesystem::remove_all(data);
}

// Defers start-up to the resume callback, as a title that first asks for its paths does.
class DeferringApp : public TestApp {
 public:
  using TestApp::TestApp;
  std::optional<PathConfig> ConfirmPaths(const PathConfig&, ResumeCallback resume) override {
    resume_ = std::move(resume);
    return std::nullopt;
  }
  void Resume(const PathConfig& paths) { resume_(paths); }

 private:
  ResumeCallback resume_;
};

TEST(LaunchInProcess, AStartUpThatFailsAfterTheLoopBeganExitsWithOne) {
  const std::filesystem::path log = TestLog("failed_start");
  ASSERT_TRUE(cvar::SetFlagText("log_file", log.string(), cvar::ValueSource::kCommandLine));
  SetMessageBoxHook([](SimpleMessageBoxType, std::string_view) {});
  struct Case {
    const char* name;
    std::function<void(DeferringApp&)> step;
    const char* message;
  } const cases[] = {
      {"resumed with a game data folder that does not exist",
       [](DeferringApp& app) {
         PathConfig paths = app.path_config();
         paths.game_data_root = "/no/such/game/data";
         app.Resume(paths);
       },
       "--game_data_root does not exist: /no/such/game/data"},
      {"launched with no runtime", [](DeferringApp& app) { app.LaunchModule(); },
       "Failed to launch module"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ui::SDLWindowedAppContext context;
    ASSERT_TRUE(context.Initialize());
    DeferringApp app(context);
    ASSERT_TRUE(app.InitializeApp()) << "start-up waits for the resume callback";
    context.CallInUIThreadDeferred([&] { c.step(app); });
    EXPECT_EQ(context.RunMainMessageLoop(), 1);
    context.DropPendingFunctions();
    app.DestroyApp();
    EXPECT_EQ(app.Count(c.message), 1);
  }
  SetMessageBoxHook({});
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
