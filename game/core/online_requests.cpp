/*
 * Each request builds one task and hands its ownership to the pending list through AppendLiveTask.
 * A request that needs the playing controller or the leaderboard table reads it from the game flow
 * state during the call, so that state must be right before queuing.
 */
#include "game/core/online_requests.h"

#include <memory>

#include "game/core/game_flow_state.h"
#include "game/online/profile_tasks.h"
#include "game/online/session_tasks.h"

namespace starvane {

void QueueGameStartTask(uint8_t online) {
  AppendLiveTask(std::make_unique<CreateSessionTask>(GetGameFlowState().playingController, online));
}

void QueueGameEndTask() {
  AppendLiveTask(std::make_unique<EndSessionTask>());
}

void QueueScoreUploadTask(int64_t score) {
  // Table 1 selects view 1; any other value, 0 or 2 alike, selects view 0.
  uint32_t viewId = GetGameFlowState().leaderboardTable == 1 ? 1 : 0;
  AppendLiveTask(std::make_unique<WriteStatsTask>(viewId, score));
}

void QueueAchievementTask(int32_t controller, uint32_t achievementBits) {
  if (achievementBits == 0) {
    return;
  }
  AppendLiveTask(std::make_unique<WriteAchievementsTask>(controller, achievementBits));
}

void QueueProfileReadTask(int32_t slot) {
  AppendLiveTask(std::make_unique<ReadControlsTask>(slot));
}

void QueueMenuTask(int32_t slot) {
  ProfileWriteStatus& status = GetProfileWriteStatus();
  status.controlsSaveFailed = 0;
  status.controlsSaveFailedUser = -1;
  AppendLiveTask(std::make_unique<WriteControlsTask>(slot));
}

}  // namespace starvane
