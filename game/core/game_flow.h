// The game-state machine (front end, starting, playing, paused, game over) and the
// requests that move it. UpdateGameFlow runs once a frame: it gathers the menu actions,
// steps the current state and steps again in the same frame whenever a step changed the
// state. Requests made in the wrong state are ignored.
#pragma once

#include <cstdint>

#include "game/core/game_flow_state.h"
#include "game/core/menu_input.h"
#include "game/core/title_data.h"

namespace starvane {

struct GameFlowTuning {
  float gameOverDelay = 0.0f;  // from the last life lost to the end of the game
};
GameFlowTuning BindGameFlowTuning(const TitleData& data);
void SetGameFlowTuning(const GameFlowTuning& tuning);

// Start-up values, and the title screen as the first screen.
void InitGameFlow();
void UpdateGameFlow();

// From the front end, for a controller 0..3: the game of `mode` starts next step.
void RequestStartGame(int32_t controller, uint8_t mode);
void StartGameStep(MenuInput* input);
void PlayStep(MenuInput* input);
void GameOverStep(MenuInput* input);

// In a game: over at once with `reason`.
void EndGame(EndReason reason);
// In a game: the game ends out of lives once the game-over delay has run out; a delay
// already running is kept.
void BeginGameOver();
// From the pause menu: back to the game with the HUD.
void ResumeGame();
// In a running game: the pause menu, keeping its cursor.
void PauseGame();

int32_t GetClaimedController();
void SetClaimedController(int32_t controller);
void ClearClaimedController();
uint8_t GetGameMode();
bool IsPaused();
bool IsInGame();
int32_t GetPlayingController();

}  // namespace starvane
