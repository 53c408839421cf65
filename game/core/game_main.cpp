/*
 * Starts the title and then runs its frames without end. StartTitle works through a table of named
 * steps and stops at the first failure; GameMain then returns without running a frame. Each frame
 * polls input, advances the online work and game flow, updates the world and sound, renders and
 * presents. Counter readings taken along the way feed the timing overlay, and a hash of the game
 * state goes to the debug log.
 */
#include "game/core/game_main.h"

#include <optional>
#include <string>

#include "console/crt/rand.h"
#include "console/kernel/clock.h"
#include "console/kernel/threads.h"
#include "game/core/achievements.h"
#include "game/core/arena.h"
#include "game/core/camera.h"
#include "game/core/controllers.h"
#include "game/core/game_flow.h"
#include "game/core/random.h"
#include "game/core/startup_failure.h"
#include "game/core/state_digest.h"
#include "game/core/strings.h"
#include "game/core/system_services.h"
#include "game/core/title_image.h"
#include "game/core/world_step.h"
#include "game/display/display.h"
#include "game/effects/effects.h"
#include "game/frontend/front_end_tuning.h"
#include "game/objects/object_state.h"
#include "game/objects/object_world.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/second_mode/entity_state.h"
#include "game/second_mode/game_world.h"
#include "kiln/base/step_failure.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/logging/logging.h"
#include "kiln/system/xthread.h"
#include "sound/engine/sound_system.h"
#include "translation/guest_addresses.h"

namespace starvane {
namespace {

constexpr int32_t kStartupPrimaryCue = 37;
constexpr int32_t kStartupSecondaryCue = 62;

uint32_t TitleCategory() {
  return KILN_LOG_CATEGORY("title");
}

TimingTuning timing;

// Counter readings of the loop, for the timing overlay.
struct FrameCounters {
  uint64_t frequency = 0;
  uint64_t previousEnd = 0;
  uint64_t afterFlow = 0;
  uint64_t afterSound = 0;
} counters;

// Hands each subsystem its own tuning record. The input, camera, arena and game-flow records are
// all zero until this runs, so it has to come before their first use.
void BindCoreTitleData(const TitleData& data) {
  SetInputTuning(BindInputTuning(data));
  SetMenuTuning(BindMenuTuning(data));
  SetGameFlowTuning(BindGameFlowTuning(data));
  SetRandomTuning(BindRandomTuning(data));
  SetArenaTuning(BindArenaTuning(data));
  SetCameraTuning(BindCameraTuning(data));
  SetAchievementTuning(BindAchievementTuning(data));
  SetWorldTuning(BindWorldTuning(data));
  SetTimingTuning(BindTimingTuning(data));
  SetStringTables(BindStringTables(data));
}

void StartMediaWatcher() {
  console::kernel::Handle watcher =
      console::kernel::CreateThread(0, translation::kMediaWatcherThreadAddress, 0, "media watcher");
  console::kernel::CloseHandle(watcher);  // the thread runs on for the whole run
}

void LoadCoreTitleData() {
  // Loading and binding share the try, so a TitleDataError from either is reported with the same
  // message.
  try {
    LoadTitleData();
    BindCoreTitleData(GetTitleData());
  } catch (const TitleDataError& error) {
    ReportStartupFailure(fmt::format("The title data cannot be used: {}", error.what()));
  }
}

void ReadPerformanceCounter() {
  console::kernel::QueryPerformanceFrequency(&counters.frequency);
  // Gives the first frame a starting point. Start steps that run after this one therefore count
  // towards that frame's time.
  console::kernel::QueryPerformanceCounter(&counters.previousEnd);
}

void PlayStartupCues() {
  ResetSoundOwnerSlots();
  PlayPrimaryCue(kStartupPrimaryCue);
  PlaySecondaryCue(kStartupSecondaryCue);
}

// The start, step by step in order; a step that runs out of memory or cannot start a thread
// ends the start with its name.
struct StartStep {
  const char* what;
  void (*run)();
};

// The table order is the run order, and a new step belongs after all it depends on. The front end
// is set up before InitGameFlow shows the title screen, and the start-up sounds come after the
// sound system, cue names and banks.
constexpr StartStep kStartSteps[] = {
    {"Reading the title data", &LoadCoreTitleData},
    {"Setting up the controllers", &InitControllers},
    {"Reading the system's language", &QueryLanguage},
    {"Setting up the graphics device", &InitRenderResources},
    {"Setting up the font", &InitFont},
    {"Setting up the particles", &InitParticles},
    {"Setting up the star field", &InitStarField},
    {"Setting up the grid and its worker thread", &InitGrid},
    {"Setting up the system services", &InitSystemServices},
    {"Starting the handle-close thread", &StartHandleCloseThread},
    {"Setting up the front end", &InitFrontEnd},
    {"Setting up the game flow", &InitGameFlow},
    {"Setting up the second mode's world", &InitGameWorld},
    {"Starting the media watcher thread", &StartMediaWatcher},
    {"Making the render targets", &CreateRenderTargets},
    {"Setting up the object grids", &InitObjectGrids},
    {"Adding the arena's border", &AddArenaBorder},
    {"Setting the world's constants", &SetWorldConstants},
    {"Reading the performance counter", &ReadPerformanceCounter},
    {"Starting the sound thread", &StartSoundThread},
    {"Setting up the sound system", &InitSoundSystem},
    {"Resolving the cue names", &ResolveCueNames},
    {"Starting the sound banks", &StartSoundBanks},
    {"Playing the start-up sounds", &PlayStartupCues},
};

// Splits the frame at afterFlow and afterSound into three parts that add up to frameTime. At a
// frequency of 10,000,000, a frame of 166,667 ticks is about 0.0167 seconds, or 60 frames per
// second; a displayUnit of 1000 would show 16.67. The frequency must have been read before.
TimingLines MeasureTiming(uint64_t end) {
  auto seconds = [](uint64_t ticks) {
    return static_cast<double>(ticks) / static_cast<double>(counters.frequency);
  };
  uint64_t frame = end - counters.previousEnd;
  TimingLines lines;
  lines.framesPerSecond = static_cast<double>(counters.frequency) / static_cast<double>(frame);
  lines.frameTime = seconds(frame) * timing.displayUnit;
  lines.frontOfFrame = seconds(counters.afterFlow - counters.previousEnd) * timing.displayUnit;
  lines.worldAndSound = seconds(counters.afterSound - counters.afterFlow) * timing.displayUnit;
  lines.render = seconds(end - counters.afterSound) * timing.displayUnit;
  // The grid worker has its own tick count, which is not one of the three parts of the frame.
  lines.gridWorker = seconds(GetGridStepTicks()) * timing.displayUnit;
  return lines;
}

// Walks the list from its head through raw pointers, so ownership stays with the list. An empty
// list gives 0.
uint32_t PendingTaskCount() {
  uint32_t count = 0;
  for (const LiveTask* task = GetPendingTasks().head.get(); task != nullptr;
       task = task->next.get()) {
    ++count;
  }
  return count;
}

}  // namespace

TimingTuning BindTimingTuning(const TitleData& data) {
  return TimingTuning{
      .overlay = data.GetInt("timing.overlay"),
      .displayUnit = data.GetFloat("timing.display_unit"),
  };
}

void SetTimingTuning(const TimingTuning& value) {
  timing = value;
}

void GameMain() {
  if (!StartTitle()) {
    return;
  }
  // The loop has no exit of its own; only an exception or the end of the thread or process leaves
  // it.
  for (;;) {
    RunFrame();
  }
}

// The end function is installed before the first step, so a failure in any step finds it in place.
bool StartTitle() {
  // A failed start-up ends the title's main thread with its exit code.
  SetEndTitleFunction([](uint32_t exitCode) { throw kiln::system::ThreadExit{exitCode}; });
  for (const StartStep& step : kStartSteps) {
    if (const std::optional<std::string> failure = kiln::StepFailure(step.what, step.run)) {
      ReportStartupFailure(*failure);
      // The remaining steps are skipped, since they may rely on the one that failed.
      return false;
    }
  }
  return true;
}

// The order carries data through the frame: polling comes first so the flow reads fresh input, and
// the flow precedes UpdateGame so the world steps under the state just chosen.
void RunFrame() {
  PollControllers();
  PumpNotifications();
  PumpLiveTasks();
  UpdateLeaderboardScreen();
  UpdateGameFlow();
  console::kernel::QueryPerformanceCounter(&counters.afterFlow);
  UpdateGame();
  UpdateSoundBanks();
  console::kernel::QueryPerformanceCounter(&counters.afterSound);
  ResetFrameState();
  RenderFrame();
  // Read before the overlay and the present, so neither counts in this frame's figures. Since
  // previousEnd takes this value, both fall into the next frame's frontOfFrame.
  uint64_t end = 0;
  console::kernel::QueryPerformanceCounter(&end);
  if (timing.overlay != 0) {
    DrawTimingOverlay(MeasureTiming(end));
  }
  counters.previousEnd = end;
  KILN_LOG_DEBUG(TitleCategory(), "Frame {} state {} hash {:016X}",
                 kiln::chrono::PresentedFrameCount(),
                 static_cast<uint32_t>(GetGameFlowState().gameState), FrameStateHash());
  PresentFrame();
}

// Condenses the state of both modes and the shared flow into one number, so two runs can be
// compared frame by frame. Counter readings stay out because they differ from run to run. Adding
// or dropping a value here makes new hashes incomparable with earlier logs.
uint64_t FrameStateHash() {
  const GameFlowState& flow = GetGameFlowState();
  StateDigest digest;
  digest.Add(flow.gameState);
  digest.Add(flow.gameMode);
  digest.Add(flow.endReason);
  digest.Add(flow.score);
  digest.Add(flow.bestScoreA);
  digest.Add(flow.bestScoreB);
  digest.Add(flow.lives);
  digest.Add(flow.bombs);
  digest.Add(flow.achievementBits);
  digest.Add(flow.claimedController);
  digest.Add(flow.playingController);
  digest.Add(flow.previousMenuButtons);
  digest.Add(flow.frontEndTimer);
  digest.Add(flow.gameOverTimer);
  digest.Add(flow.respawnTimer);
  digest.Add(flow.attractCounter);
  digest.Add(flow.attractOff);
  digest.Add(flow.systemUiShown);
  digest.Add(GetCameraPoint().x);
  digest.Add(GetCameraPoint().y);
  // Only the number of waiting tasks goes in, not what they are.
  digest.Add(PendingTaskCount());
  AddFirstModeState(digest);
  AddSecondModeState(digest);
  // The generator's state can reveal an extra or missing random draw before it affects anything
  // else in the hash.
  digest.Add(console::crt::RandState());
  return digest.value();
}

}  // namespace starvane
