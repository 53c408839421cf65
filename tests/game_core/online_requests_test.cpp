// The online tasks the core queues at game start and game over, and their contents.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "game/core/game_flow.h"
#include "game/core/online_requests.h"
#include "game/core/player_slots.h"
#include "game/online/profile_tasks.h"
#include "game/online/session_tasks.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using testing::CoreTest;
using ::testing::ElementsAre;

// The pending tasks, oldest first, by class.
std::vector<std::string> PendingKinds() {
  std::vector<std::string> kinds;
  // Walks the list through raw pointers, leaving ownership with the links. A task of a class not
  // named below adds no entry.
  for (LiveTask* task = GetPendingTasks().head.get(); task != nullptr; task = task->next.get()) {
    if (dynamic_cast<CreateSessionTask*>(task)) {
      kinds.push_back("CreateSession");
    } else if (dynamic_cast<WriteStatsTask*>(task)) {
      kinds.push_back("WriteStats");
    } else if (dynamic_cast<WriteAchievementsTask*>(task)) {
      kinds.push_back("WriteAchievements");
    } else if (dynamic_cast<EndSessionTask*>(task)) {
      kinds.push_back("EndSession");
    } else if (dynamic_cast<ReadControlsTask*>(task)) {
      kinds.push_back("ReadControls");
    } else if (dynamic_cast<WriteControlsTask*>(task)) {
      kinds.push_back("WriteControls");
    }
  }
  return kinds;
}

// The pending task at `index`, counted from the oldest at 0. Null if the list is shorter or the
// task there has another class, so callers check the result before using it.
template <typename Task>
Task* PendingAt(size_t index) {
  LiveTask* task = GetPendingTasks().head.get();
  for (size_t i = 0; i < index && task != nullptr; ++i) {
    task = task->next.get();
  }
  return dynamic_cast<Task*>(task);
}

class OnlineRequestsTest : public CoreTest {
 protected:
  // Plays a game on controller 2 to its end with `reason`.
  void PlayToTheEnd(EndReason reason, uint32_t achievementBits) {
    GameFlowState& flow = GetGameFlowState();
    RequestStartGame(2, 0);
    // The start happens in this frame and resets the score and the achievement bits, so both can
    // be set only afterwards.
    Frame();
    flow.score = 123456;
    flow.achievementBits = achievementBits;
    EndGame(reason);
    // EndGame only changes the state. This frame carries the game over through to the front end.
    Frame();
    ASSERT_EQ(flow.gameState, GameState::FrontEnd);
  }
};

TEST_F(OnlineRequestsTest, TasksQueuedOverAGame) {
  struct Case {
    EndReason reason;
    uint32_t bits;
    std::vector<std::string> tasks;
  } cases[] = {
      {EndReason::OutOfLives, 0, {"CreateSession", "WriteStats", "EndSession"}},
      {EndReason::OutOfLives,
       0x11,
       {"CreateSession", "WriteStats", "WriteAchievements", "EndSession"}},
      {EndReason::Abandoned, 0x11, {"CreateSession", "EndSession"}},
  };
  for (const Case& c : cases) {
    // The queue keeps its tasks from one game to the next, so each case begins with an empty one.
    GetPendingTasks() = PendingTasks{};
    // An abandoned game uploads neither score nor achievements even with bits set, yet its session
    // is still ended. Without any bits a finished game skips the achievement task.
    PlayToTheEnd(c.reason, c.bits);
    EXPECT_EQ(PendingKinds(), c.tasks);
  }
}

TEST_F(OnlineRequestsTest, SessionAndScoreTasksCarryTheGame) {
  GameFlowState& flow = GetGameFlowState();
  // Set before the game starts, since the session task is the first one queued and takes its
  // ranked flag from the sign-in state.
  GetPlayerSlot(2)->signinState = SigninState::SignedInOnline;
  flow.leaderboardTable = 1;
  // 0x801 has bits 0 and 11 set, which become the two achievement ids checked at the end.
  PlayToTheEnd(EndReason::OutOfLives, 0x801);

  CreateSessionTask* create = PendingAt<CreateSessionTask>(0);
  ASSERT_NE(create, nullptr);
  EXPECT_EQ(create->userIndex, 2);
  EXPECT_EQ(create->ranked, 1) << "the playing user is online";
  EXPECT_EQ(create->session, &GetLiveSession());
  EXPECT_EQ(create->privateSlotFlag, 1u);
  EXPECT_EQ(create->step, 0);
  EXPECT_EQ(create->overlapped.status, 0u);

  WriteStatsTask* stats = PendingAt<WriteStatsTask>(1);
  ASSERT_NE(stats, nullptr);
  EXPECT_EQ(stats->property.propertyId, 0x20000003u);
  EXPECT_EQ(stats->property.data.type, kUserDataInt64);
  EXPECT_EQ(stats->property.data.value, 123456);
  EXPECT_EQ(stats->viewProperties.viewId, 1u) << "the view follows the leaderboard table";
  EXPECT_EQ(stats->viewProperties.propertyCount, 1u);
  // The view points into the very task that holds it, so the task has to stay at its address while
  // it is pending.
  EXPECT_EQ(stats->viewProperties.properties, &stats->property);

  WriteAchievementsTask* achievements = PendingAt<WriteAchievementsTask>(2);
  ASSERT_NE(achievements, nullptr);
  EXPECT_EQ(achievements->userIndex, 2);
  // Stops here on a wrong count, before the entries are read.
  ASSERT_EQ(achievements->count, 2);
  EXPECT_EQ(achievements->entries[0].achievementId, 0u);
  EXPECT_EQ(achievements->entries[1].achievementId, 11u);
}

TEST_F(OnlineRequestsTest, ScoreViewFollowsTheTableNotTheMode) {
  GameFlowState& flow = GetGameFlowState();
  // Mode and table disagree on purpose: a view taken from the mode would be 1.
  flow.gameMode = 1;
  flow.leaderboardTable = 0;
  QueueScoreUploadTask(5);
  ASSERT_NE(PendingAt<WriteStatsTask>(0), nullptr);
  EXPECT_EQ(PendingAt<WriteStatsTask>(0)->viewProperties.viewId, 0u);
}

TEST_F(OnlineRequestsTest, ProfileRequests) {
  ProfileWriteStatus& status = GetProfileWriteStatus();
  // Marks an earlier save as failed, for controller 3. Queuing a new save has to clear both
  // fields.
  status.controlsSaveFailed = 1;
  status.controlsSaveFailedUser = 3;
  QueueMenuTask(5);
  EXPECT_EQ(status.controlsSaveFailed, 0);
  EXPECT_EQ(status.controlsSaveFailedUser, -1);
  QueueProfileReadTask(1);
  // With no achievement bits nothing is queued, which is why only two tasks are listed below.
  QueueAchievementTask(1, 0);
  EXPECT_THAT(PendingKinds(), ElementsAre("WriteControls", "ReadControls"));

  WriteControlsTask* write = PendingAt<WriteControlsTask>(0);
  EXPECT_EQ(write->setting.settingId, kControlsSettingId);
  EXPECT_EQ(write->controls, GetControlSettings(3)) << "index 5 writes controller 3's record";
  ReadControlsTask* read = PendingAt<ReadControlsTask>(1);
  EXPECT_EQ(read->userIndex, 1);
  EXPECT_EQ(read->settingId, 0x63E83FFFu);
  EXPECT_EQ(read->bufferSize, 1500u);
  // The tail must follow the newest task, while the head stays at the oldest.
  EXPECT_EQ(GetPendingTasks().tail, read);
}

}  // namespace
}  // namespace starvane
