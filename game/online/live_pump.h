// The online work of every frame, and its start-up.
#pragma once

#include "game/core/menu_input.h"

namespace starvane {

// The handle-close queue and its thread.
void StartHandleCloseThread();
// Starts the next pending task and polls the running one, one at a time.
void PumpLiveTasks();
// Re-requests the leaderboard rows when a refresh is pending.
void UpdateLeaderboardScreen();

// The leaderboard browser: opened by the menus, which install its input handler and
// painter; it requests its rows.
void OpenLeaderboards();
void LeaderboardScreenInput(MenuInput* input);
void DrawLeaderboardScreen();

}  // namespace starvane
