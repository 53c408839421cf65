// The online work of every frame, and its start-up.
#pragma once

namespace starvane {

// The handle-close queue and its thread.
void StartHandleCloseThread();
// Starts the next pending task and polls the running one, one at a time.
void PumpLiveTasks();
// Re-requests the leaderboard rows when a refresh is pending.
void UpdateLeaderboardScreen();

}  // namespace starvane
