/*
 * Runs a game from start to finish as a state machine over the shared GameFlowState record.
 * UpdateGameFlow calls the step for the current state, and a step or a request moves the game on
 * by writing gameState. A game goes from Starting through Playing to GameOver and back to
 * FrontEnd, with Paused as a detour. Ending a game only marks it; GameOverStep does the clearing
 * up when it is next dispatched.
 */
#include "game/core/game_flow.h"
#include "game/core/frame_step.h"

#include "game/core/controllers.h"
#include "game/core/online_requests.h"
#include "game/core/player_slots.h"
#include "game/core/world_step.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/objects/object_world.h"
#include "game/second_mode/game_world.h"
#include "kiln/logging/logging.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int64_t kStartBestScore = 10000;
constexpr int32_t kStartLives = 3;
constexpr int32_t kStartBombs = 3;
constexpr int32_t kPauseCue = 27;
constexpr int32_t kSecondModeStartCue = 36;

GameFlowTuning tuning;

const char* StateName(GameState state) {
  switch (state) {
    case GameState::FrontEnd:
      return "FrontEnd";
    case GameState::Starting:
      return "Starting";
    case GameState::Playing:
      return "Playing";
    case GameState::Paused:
      return "Paused";
    case GameState::GameOver:
      return "GameOver";
  }
  return "unknown";
}

void Dispatch(MenuInput* input) {
  switch (GetGameFlowState().gameState) {
    case GameState::FrontEnd:
    // The front end and the pause menu share one menu update. PlayStep does not run while paused,
    // so a game-over delay stands still there.
    case GameState::Paused:
      UpdateMenu(input);
      break;
    case GameState::Starting:
      StartGameStep(input);
      break;
    case GameState::Playing:
      PlayStep(input);
      break;
    case GameState::GameOver:
      GameOverStep(input);
      break;
    default:
      break;
  }
}

}  // namespace

GameFlowTuning BindGameFlowTuning(const TitleData& data) {
  return GameFlowTuning{.gameOverDelay = data.GetFloat("game_flow.game_over_delay")};
}

void SetGameFlowTuning(const GameFlowTuning& value) {
  tuning = value;
}

void InitGameFlow() {
  GameFlowState& flow = GetGameFlowState();
  flow.frontEndTimer = 0.0f;
  flow.gameOverTimer = 0.0f;
  flow.score = 0;
  flow.bestScoreA = kStartBestScore;
  flow.bestScoreB = kStartBestScore;
  flow.lives = kStartLives;
  flow.bombs = kStartBombs;
  flow.achievementBits = 0;
  flow.endReason = EndReason::Abandoned;
  // No controller is claimed yet, while playingController starts at 0 and so already names a
  // record.
  flow.claimedController = -1;
  flow.previousMenuButtons = 0;
  flow.playingController = 0;
  flow.gameMode = 0;
  flow.systemUiShown = 0;
  flow.gameState = GameState::FrontEnd;
  flow.leaderboardTable = 0;
  flow.respawnTimer = 0.0f;
  flow.deathPauseState = 0;
  flow.attractCounter = 0;
  flow.attractOff = 1;
  ShowTitleScreen();
}

void UpdateGameFlow() {
  GameFlowState& flow = GetGameFlowState();
  MenuInput input = GatherMenuInput();
  for (;;) {
    // A repeated dispatch sees the same held bits and nothing newly pressed.
    input.pressed = input.held & ~flow.previousMenuButtons;
    flow.previousMenuButtons = input.held;
    GameState before = flow.gameState;
    Dispatch(&input);
    // Ends once a dispatch leaves the state alone. Quitting from pause can take three passes in
    // one frame: Paused to GameOver, GameOver to FrontEnd, then a menu update that sees no new
    // presses.
    if (flow.gameState == before) {
      break;
    }
    KILN_LOG_DEBUG(KILN_LOG_CATEGORY("title"), "Game state {} -> {}", StateName(before),
                   StateName(flow.gameState));
  }
}

void RequestStartGame(int32_t controller, uint8_t mode) {
  GameFlowState& flow = GetGameFlowState();
  // The unsigned comparison rejects negative indices too: -1 becomes 4294967295, which is not
  // below 4.
  if (flow.gameState != GameState::FrontEnd ||
      static_cast<uint32_t>(controller) >= static_cast<uint32_t>(kControllerCount)) {
    return;
  }
  flow.gameState = GameState::Starting;
  flow.gameMode = mode;
  flow.playingController = controller;
}

void StartGameStep(MenuInput* /*input*/) {
  GameFlowState& flow = GetGameFlowState();
  SetGameMusic(1);
  if (flow.gameMode == 0) {
    StartGameA();
  } else {
    // GameOverStep empties only the world of the mode that ended, so the object world is cleared
    // here before the second mode starts.
    GetObjectWorld().DeleteAllObjects();
    StartGameWorld();
    PlayPrimaryCue(kSecondModeStartCue);
  }
  QueueGameStartTask(IsActivePlayerOnline() ? 1 : 0);
  // These resets come after the world has started, so they replace anything the start wrote to the
  // same fields.
  flow.score = 0;
  flow.lives = kStartLives;
  flow.bombs = kStartBombs;
  // A positive value left here would count down in PlayStep and end the new game.
  flow.gameOverTimer = 0.0f;
  flow.achievementBits = 0;
  flow.gameState = GameState::Playing;
}

void PlayStep(MenuInput* input) {
  GameFlowState& flow = GetGameFlowState();
  const ControllerState* controller = GetController(flow.playingController);
  bool startPressed = (input->pressed & kMenuStart) != 0;
  // Losing the controller or showing the system UI pauses as the start button does, but without
  // the cue.
  if (controller == nullptr || !IsControllerConnected(controller) || flow.systemUiShown != 0 ||
      startPressed) {
    if (startPressed) {
      PlayPrimaryCue(kPauseCue);
    }
    PauseGame();
  }
  // The delay runs on in the frame that paused, so a game can end paused.
  if (flow.gameOverTimer > 0.0f) {
    // With a delay of 1.0 and a step of 0.25 the game ends on the fourth frame. EndGame also
    // accepts the paused state, so this works after the pause above.
    flow.gameOverTimer -= GetFrameStep();
    if (flow.gameOverTimer <= 0.0f) {
      EndGame(flow.endReason);
    }
  }
}

void GameOverStep(MenuInput* /*input*/) {
  GameFlowState& flow = GetGameFlowState();
  if (flow.gameMode != 0) {
    ClearGameWorld();
  } else {
    GetObjectWorld().DeleteAllObjects();
  }
  // An abandoned game uploads no score and writes no achievements.
  if (flow.endReason == EndReason::OutOfLives) {
    QueueScoreUploadTask(flow.score);
    if (flow.playingController != -1) {
      QueueAchievementTask(flow.playingController, flow.achievementBits);
    }
  }
  SetGameMusic(0);
  QueueGameEndTask();
  if (flow.endReason == EndReason::Abandoned) {
    ShowMainMenu(0);
  } else if (flow.endReason == EndReason::OutOfLives) {
    ShowResultsScreen();
  }
  // Reset only now, because the branches above choose the uploads and the next screen by it. The
  // score stays until StartGameStep clears it.
  flow.endReason = EndReason::Abandoned;
  flow.gameState = GameState::FrontEnd;
}

void EndGame(EndReason reason) {
  GameFlowState& flow = GetGameFlowState();
  if (!flow.InGame()) {
    return;
  }
  if (reason == EndReason::OutOfLives) {
    flow.frontEndTimer = 0.0f;
  }
  // The next dispatch picks this up: in the same frame when called from a step, otherwise in the
  // next UpdateGameFlow.
  flow.gameState = GameState::GameOver;
  flow.endReason = reason;
}

// A second call during the delay changes nothing, so the countdown is not restarted. gameOverDelay
// has to be positive, since PlayStep takes 0 or less as not running and would not end the game.
void BeginGameOver() {
  GameFlowState& flow = GetGameFlowState();
  if (!flow.InGame() || flow.gameOverTimer > 0.0f) {
    return;
  }
  flow.gameOverTimer = tuning.gameOverDelay;
  flow.endReason = EndReason::OutOfLives;
}

void ResumeGame() {
  GameFlowState& flow = GetGameFlowState();
  if (flow.gameState != GameState::Paused) {
    return;
  }
  ShowHudOnly();
  flow.gameState = GameState::Playing;
}

void PauseGame() {
  GameFlowState& flow = GetGameFlowState();
  if (flow.gameState != GameState::Playing) {
    return;
  }
  ShowPauseMenu(1);
  flow.gameState = GameState::Paused;
}

int32_t GetClaimedController() {
  return GetGameFlowState().claimedController;
}

void SetClaimedController(int32_t controller) {
  GetGameFlowState().claimedController = controller;
}

void ClearClaimedController() {
  GetGameFlowState().claimedController = -1;
}

uint8_t GetGameMode() {
  return GetGameFlowState().gameMode;
}

bool IsPaused() {
  return GetGameFlowState().gameState == GameState::Paused;
}

// True while paused as well as while playing.
bool IsInGame() {
  return GetGameFlowState().InGame();
}

int32_t GetPlayingController() {
  return GetGameFlowState().playingController;
}

}  // namespace starvane
