// The online work of every frame, and its start-up.
#pragma once

namespace starvane {

// The handle-close queue and its thread.
void StartHandleCloseThread();
// Starts the next pending task and polls the running one, one at a time.
void PumpLiveTasks();
// After the pump: makes the leaderboard screen's folded refresh once its request has
// completed, whether or not the screen is shown.
void UpdateLeaderboardScreen();

}  // namespace starvane
