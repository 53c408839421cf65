// The online pump's entry points, empty until the task framework lands: queued tasks
// wait on the pending list.
#include "game/online/live_pump.h"

namespace starvane {

void StartHandleCloseThread() {}
void PumpLiveTasks() {}
void UpdateLeaderboardScreen() {}

}  // namespace starvane
