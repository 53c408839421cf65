// The online pump's and the leaderboard screen's entry points, empty until the task
// framework lands: queued tasks wait on the pending list, and the leaderboard screen
// shows nothing and cannot be left.
#include "game/online/live_pump.h"

namespace starvane {

void StartHandleCloseThread() {}
void PumpLiveTasks() {}
void UpdateLeaderboardScreen() {}
void OpenLeaderboards() {}
void LeaderboardScreenInput(MenuInput* /*input*/) {}
void DrawLeaderboardScreen() {}

}  // namespace starvane
