// The title's main function on a real runtime with the packed title image, over recording
// stand-ins for the other subsystems: the start-up order, one frame's order, notifications
// one per frame, and a scripted game whose states and state digests repeat exactly.
#include <gtest/gtest.h>

#include <gmock/gmock.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <algorithm>
#include <filesystem>

#include "console/xam/user.h"
#include "game/core/camera.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/game_main.h"
#include "game/core/player_slots.h"
#include "game/core/strings.h"
#include "game/core/system_services.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"
#include "kiln/base/filesystem.h"
#include "kiln/base/message_box.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/input/input_script.h"
#include "kiln/logging/logging.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/notifications.h"
#include "kiln/system/xthread.h"
#include "tests/game_core/core_fixture.h"
#include "tests/support/no_threads.h"
#include "translation/guest_addresses.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace starvane {
namespace {

using testing::Calls;
using testing::ClearCalls;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::HasSubstr;
using ::testing::StartsWith;

// Threads start at a guest address, so the test's own code needs one too. kTable maps this address
// to RunBody.
constexpr uint32_t kBodyAddress = 0x82020100;
// The table holds plain function pointers, which cannot capture anything, so the steps to run are
// handed over through this variable. It serves one title thread at a time.
std::function<void()> body;

void RunBody(translation::GuestContext& ctx, uint8_t*) {
  body();
  // r3 is the PowerPC return register. A body that runs to its end therefore gives exit code 0.
  ctx.r3 = 0;
}

constexpr translation::GuestFunctionMapEntry kTable[] = {
    {translation::kMediaWatcherThreadAddress, &MediaWatcherThread},
    {kBodyAddress, &RunBody},
    {translation::kSystemLanguageThunk, &translation::SystemLanguageOverride},
    {translation::kSigninStateThunk, &translation::SigninStateOverride},
    {translation::kTimerFrequencyThunk, &translation::TimerFrequencyOverride},
    {translation::kUnavailableThunkA, &translation::UnavailableOverrideA},
    {translation::kUnavailableThunkB, &translation::UnavailableOverrideB},
    {0, nullptr},
};

const translation::PPCImageInfo kInfo = {
    translation::kGuestCodeBase,
    translation::kGuestCodeSize,
    translation::kGuestImageBase,
    translation::kGuestImageSize,
    kTable,
    0,
    {},
    nullptr,
    {0, 0, 0, 0, 0, 0, 0, 1},
};

// What one frame leaves behind: the state for the checks against the script, and the digest for
// comparing two runs frame by frame.
struct FrameRecord {
  GameState state;
  uint64_t hash;
};

class GameMainTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Keeps the latest 4096 lines and drops older ones, so a test must read the log before that
    // many more have come in.
    log_ = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(4096);
    kiln::AddSink(log_);
    // The level is shared by the whole process. It is lowered here so that debug lines reach the
    // sink, and TearDown sets it back to info.
    kiln::GetLoggerRaw(kiln::RegisterLogCategory("title"))->set_level(spdlog::level::debug);
  }
  void TearDown() override {
    // The runtime goes before the sink is removed, so whatever it logs while shutting down is
    // still captured.
    runtime_.reset();
    kiln::RemoveSink(log_);
    kiln::GetLoggerRaw(kiln::RegisterLogCategory("title"))->set_level(spdlog::level::info);
    // The handler outlives the fixture and would otherwise act in the next test's menu steps.
    testing::SetMenuHandler(nullptr);
  }

  // A runtime with the packed title image, its pads following `script`, and the title's
  // globals as a fresh process has them.
  void Boot(const std::string& script) {
    // These globals live as long as the process, so an earlier test or the first of two script
    // runs would leave its values in them. Repeatable digests depend on this reset.
    GetGameFlowState() = GameFlowState{};
    GetCameraPoint() = CameraPoint{};
    GetPendingTasks() = PendingTasks{};
    for (int32_t i = 0; i < 4; ++i) {
      *GetPlayerSlot(i) = PlayerSlot{};
    }
    runtime_ = std::make_unique<kiln::Runtime>("", "", "", "", "");
    kiln::RuntimeConfig config;
    // The presented-frame counter runs on across boots, while a script counts from its own frame
    // 0. If the counter stands at 60 here, a count of 65 is script frame 5.
    uint64_t first_frame = kiln::chrono::PresentedFrameCount();
    // Captures by value, because the script text and the start count are needed outside this call.
    // The inner frame counter stays with the input script after Boot has returned.
    config.input_system_factory = [script, first_frame](bool) {
      std::string error;
      auto parsed = kiln::input::InputScript::Parse(
          script, "test.script",
          [first_frame] { return kiln::chrono::PresentedFrameCount() - first_frame; }, &error);
      EXPECT_TRUE(parsed) << error;
      return std::make_unique<kiln::input::InputSystem>(
          std::make_unique<kiln::input::InputScript>(std::move(*parsed)));
    };
    // The image is loaded only into a runtime that is set up. A failed ASSERT returns from Boot
    // alone, not from the test that called it.
    ASSERT_EQ(runtime_->Setup(kInfo, std::move(config)), kiln::kStatusSuccess);
    const std::filesystem::path image =
        kiln::filesystem::GetExecutableFolder() / "gamedata" / "default.xex";
    ASSERT_TRUE(std::filesystem::exists(image)) << "the game data is packed beside the program";
    ASSERT_EQ(runtime_->LoadXexImage(image.string()), kiln::kStatusSuccess);
  }

  // Runs `steps` on the title's main thread; the thread's exit code.
  uint32_t OnTitleThread(std::function<void()> steps) {
    // Must be set before the thread is created, since the thread may run RunBody at once.
    body = std::move(steps);
    kiln::system::XThread::CreationParams params;
    params.start_address = kBodyAddress;
    auto thread = kiln::system::XThread::Create(*runtime_->kernel_state(), params);
    EXPECT_TRUE(thread);
    if (!thread) {
      // Cannot be confused with 0 from a completed body or 1 from a failed start.
      return UINT32_MAX;
    }
    // The steps capture the caller's locals by reference, so this call must not return while the
    // thread is still running them.
    thread->Wait(0, 0, false, nullptr);
    return thread->exit_code();
  }

  std::vector<FrameRecord> RunScript(const std::string& script, int frames) {
    Boot(script);
    testing::SetMenuHandler(testing::FrontEndScreens);
    std::vector<FrameRecord> records;
    OnTitleThread([&] {
      // Leaves only the lambda on failure. The records then stay empty, which callers notice by
      // checking the size.
      ASSERT_TRUE(StartTitle());
      for (int i = 0; i < frames; ++i) {
        RunFrame();
        // The state and the digest are taken on the title's thread right after the frame, so
        // nothing of the next frame is in them.
        records.push_back({GetGameFlowState().gameState, FrameStateHash()});
      }
    });
    // Ends this boot completely, so that a second run starts from a new runtime as the first one
    // did.
    runtime_.reset();
    return records;
  }

  std::vector<std::string> LoggedStateChanges() {
    std::vector<std::string> changes;
    for (const std::string& line : log_->last_formatted()) {
      size_t at = line.find("Game state ");
      if (at != std::string::npos) {
        // "Game state " is 11 characters long, so the text starts at `at + 11`. Its length counts
        // up to the last character that is not a line ending: with `at` 20 and that character at
        // 50, 50 - 20 - 10 = 20 characters, positions 31 to 50.
        changes.push_back(line.substr(at + 11, line.find_last_not_of("\r\n") - at - 10));
      }
    }
    return changes;
  }

  std::unique_ptr<kiln::Runtime> runtime_;
  std::shared_ptr<spdlog::sinks::ringbuffer_sink_mt> log_;
};

TEST_F(GameMainTest, StartUpRunsEveryModuleInOrder) {
  Boot("0 0 -\n");
  // Cleared after Boot, so the list below holds the calls of StartTitle alone.
  ClearCalls();
  OnTitleThread([] { ASSERT_TRUE(StartTitle()); });
  EXPECT_THAT(
      Calls(),
      ElementsAre("InitRenderResources", "InitFont", "InitParticles", "InitStarField", "InitGrid",
                  // the first sign-in pass finds the local user on the claimed slot 0
                  "ShowMainMenu(0)", "StartHandleCloseThread", "InitFrontEnd", "ShowTitleScreen", "InitGameWorld",
                  "CreateRenderTargets", "InitObjectGrids", "AddArenaBorder", "SetWorldConstants",
                  "StartSoundThread", "InitSoundSystem", "ResolveCueNames", "StartSoundBanks",
                  "ResetSoundOwnerSlots", "PlayPrimaryCue(37)", "PlaySecondaryCue(62)"));
  EXPECT_EQ(GetLanguage(), 1u);
  EXPECT_STREQ(GetString(1), "PLAY");
  EXPECT_EQ(GetPlayerSlot(0)->userId, console::xam::kLocalUserXuid);
  EXPECT_EQ(GetPlayerSlot(0)->signinState, SigninState::SignedInOnline)
      << "a new store's first profile is signed in on slot 0";
  EXPECT_EQ(GetPlayerSlot(1)->userId, 0u);
  // No frame has run yet, so the task queued during the start is still at the head of the list.
  auto* read = dynamic_cast<ReadControlsTask*>(GetPendingTasks().head.get());
  ASSERT_NE(read, nullptr) << "the local user's settings are asked for";
  EXPECT_EQ(read->userIndex, 0);
  EXPECT_EQ(read->next, nullptr);
  // The game flow's own initialisation, which opens the title screen, comes after the sign-in pass
  // and takes the claim on slot 0 back.
  EXPECT_EQ(GetGameFlowState().claimedController, -1);
  EXPECT_EQ(GetFrameStep(), testing::kTestFrameStep);
}

// A step of the start that cannot start a thread (here the media watcher, the first one the
// stand-ins leave real), as where memory for its stack runs out, ends the start as a failed
// one, naming the step; the std::system_error ended the program in an abort.
TEST_F(GameMainTest, AStartStepThatCannotStartAThreadEndsTheStartNamingIt) {
  Boot("0 0 -\n");
  std::vector<std::string> boxes;
  // Collects the text of each box. The hook refers to a local vector, so it has to be removed
  // again before the test ends.
  kiln::SetMessageBoxHook(
      [&](kiln::SimpleMessageBoxType, std::string_view text) { boxes.emplace_back(text); });
  const uint32_t exit_code = OnTitleThread([] {
    // Called from inside the title's thread, because refusing any earlier would keep that thread
    // itself from being created.
    ASSERT_TRUE(testing::RefuseNewThreads());
    StartTitle();
    // The failing start ends the thread with exit code 1 and does not return here. Reaching this
    // line is the failure.
    ADD_FAILURE() << "the start went on";
  });
  kiln::SetMessageBoxHook({});
  EXPECT_EQ(exit_code, 1u);
  ASSERT_EQ(boxes.size(), 1u);
  EXPECT_THAT(boxes[0], StartsWith("Starting the media watcher thread could not start a thread "
                                   "with a stack of"));
  EXPECT_THAT(boxes[0], HasSubstr("(Resource temporarily unavailable)"));
  const std::vector<std::string> lines = log_->last_formatted();
  // One and the same log line has to carry the error level and the full text of the box.
  EXPECT_TRUE(std::any_of(lines.begin(), lines.end(), [&](const std::string& line) {
    return line.find("[title] [error]") != std::string::npos &&
           line.find(boxes[0]) != std::string::npos;
  })) << "logged as the box says it";
}

TEST_F(GameMainTest, FrameRunsItsStepsInOrderAndTakesOneNotificationAtATime) {
  Boot("0 0 -\n");
  std::vector<std::string> first_frame;
  std::vector<uint8_t> ui_shown;
  OnTitleThread([&] {
    ASSERT_TRUE(StartTitle());
    using namespace kiln::system;
    // Both are posted before the first frame. A frame that emptied the queue would end with 0 both
    // times, while one that takes a single notification gives 1 and then 0.
    Notifications().Post(kNotificationAreaSystem, kNotificationSystemUi, 1);
    Notifications().Post(kNotificationAreaSystem, kNotificationSystemUi, 0);
    ClearCalls();
    RunFrame();
    // Copied before the second frame adds its own calls to the record.
    first_frame = Calls();
    ui_shown.push_back(GetGameFlowState().systemUiShown);
    RunFrame();
    ui_shown.push_back(GetGameFlowState().systemUiShown);
  });
  EXPECT_THAT(ui_shown, ElementsAre(1, 0));
  // Gives the position of the first such call, or the length of the list if there is none. A
  // missing call then fails as the left side of its next comparison, and the last name is covered
  // by the check on back().
  auto at = [&](const char* call) {
    return std::find(first_frame.begin(), first_frame.end(), call) - first_frame.begin();
  };
  const char* order[] = {"PumpLiveTasks",
                         "UpdateLeaderboardScreen",
                         "UpdateMenu(pressed=0x0)",
                         "PurgeDeadObjects",
                         "UpdateFloatingTexts",
                         "UpdateSoundBanks",
                         "ResetFrameState",
                         "RenderFrame",
                         "PresentFrame"};
  // Only neighbours are compared, so other calls may come in between without failing the test.
  for (size_t i = 1; i < std::size(order); ++i) {
    EXPECT_LT(at(order[i - 1]), at(order[i])) << order[i - 1] << " before " << order[i];
  }
  EXPECT_EQ(first_frame.back(), "PresentFrame");
  EXPECT_TRUE(std::none_of(first_frame.begin(), first_frame.end(), [](const std::string& call) {
    return call.starts_with("DrawTiming");
  })) << "the overlay is off in the title data";
}

TEST_F(GameMainTest, TimingOverlayMeasuresTheFrame) {
  // The flag belongs to the process and not to the runtime, so it is set back to false once the
  // frames have run.
  kiln::cvar::SetFlagText("kiln_unpaced", "true", kiln::cvar::ValueSource::kRuntime);
  Boot("0 0 -\n");
  std::vector<std::string> overlay;
  OnTitleThread([&] {
    ASSERT_TRUE(StartTitle());
    // Set after the image is loaded, as the overlay is off in the title data. The unit 1000 turns
    // seconds into milliseconds: 1/60 s gives 16.67, shown as 16.7.
    SetTimingTuning({.overlay = 1, .displayUnit = 1000.0});
    RunFrame();  // from start-up to here no frame was presented yet
    for (int i = 0; i < 2; ++i) {
      // Cleared for each frame, so that no overlay line is collected twice.
      ClearCalls();
      RunFrame();
      for (const std::string& call : Calls()) {
        if (call.starts_with("DrawTiming")) {
          overlay.push_back(call);
        }
      }
    }
  });
  kiln::cvar::SetFlagText("kiln_unpaced", "false", kiln::cvar::ValueSource::kRuntime);
  EXPECT_THAT(overlay, ElementsAre("DrawTimingOverlay(60.0 fps, 16.7 ms a frame)",
                                   "DrawTimingOverlay(60.0 fps, 16.7 ms a frame)"));
}

// Front end -> a first-mode game -> pause -> resume -> pause -> quit -> front end.
const char kGameScript[] =
    "0  0 -\n"
    "5  0 A\n"
    "6  0 -\n"
    "20 0 START\n"
    "21 0 -\n"
    "30 0 A\n"
    "31 0 -\n"
    "40 0 START\n"
    "41 0 -\n"
    "50 0 B\n"
    "51 0 -\n";

TEST_F(GameMainTest, ScriptedGamePassesThroughItsStatesAndRepeatsExactly) {
  std::vector<FrameRecord> first = RunScript(kGameScript, 60);
  ASSERT_EQ(first.size(), 60u);
  // Both ends are inclusive and the spans cover frames 0 to 59 without a gap. Each one begins in
  // the very frame of its press: A in frame 5 has already led to Playing when that frame is
  // recorded.
  struct Span {
    int from;
    int to;
    GameState state;
  } spans[] = {{0, 4, GameState::FrontEnd}, {5, 19, GameState::Playing},
               {20, 29, GameState::Paused}, {30, 39, GameState::Playing},
               {40, 49, GameState::Paused}, {50, 59, GameState::FrontEnd}};
  for (const Span& span : spans) {
    for (int frame = span.from; frame <= span.to; ++frame) {
      EXPECT_EQ(first[frame].state, span.state) << "frame " << frame;
    }
  }
  // Starting and GameOver are passed within a single frame and so never show in the records. Only
  // the log reveals them. It is read before the second run, which would add its own changes to the
  // same sink.
  EXPECT_THAT(LoggedStateChanges(),
              ElementsAre("FrontEnd -> Starting", "Starting -> Playing", "Playing -> Paused",
                          "Paused -> Playing", "Playing -> Paused", "Paused -> GameOver",
                          "GameOver -> FrontEnd"));

  std::vector<FrameRecord> second = RunScript(kGameScript, 60);
  ASSERT_EQ(second.size(), first.size());
  // Compared frame by frame, so a mismatch names the first frame in which the two runs part.
  for (size_t frame = 0; frame < first.size(); ++frame) {
    EXPECT_EQ(second[frame].hash, first[frame].hash) << "frame " << frame;
  }
  // Frame 10 is in play and frame 25 is paused. Without this check a constant digest would pass
  // the comparison above.
  EXPECT_NE(first[10].hash, first[25].hash) << "the digest follows the state";
}

}  // namespace
}  // namespace starvane
