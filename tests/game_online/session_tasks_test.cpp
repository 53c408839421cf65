// A game's statistics session over the platform: created, joined and started, the score
// written into it, then ended, deleted and its handle closed.
#include <gtest/gtest.h>

#include "console/kernel/handles.h"
#include "console/xam/user.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "game/online/session_tasks.h"
#include "tests/game_online/online_fixture.h"

namespace starvane {
namespace {

using testing::OnlineTest;
using testing::ScopedFlag;

class SessionTasksTest : public OnlineTest {
 protected:
  // Queues one whole game in the order its tasks depend on: creation fills the shared session, the
  // score goes into that session, and the end clears it. The caller pumps afterwards.
  static void QueueGame(int32_t user, uint8_t ranked, int64_t score, uint32_t view = 0) {
    AppendLiveTask(std::make_unique<CreateSessionTask>(user, ranked));
    AppendLiveTask(std::make_unique<WriteStatsTask>(view, score));
    AppendLiveTask(std::make_unique<EndSessionTask>());
  }
  // The cleared user index is -1 because 0 is a real user here.
  static void ExpectNoSession() {
    const LiveSession& session = GetLiveSession();
    EXPECT_EQ(session.handle, kNoHandle);
    EXPECT_EQ(session.userIndex, -1);
    EXPECT_EQ(session.xuid, 0u);
    EXPECT_EQ(session.started, 0);
    EXPECT_EQ(session.ranked, 0);
  }
};

// Each kind of game writes to its own view, ranked to 0 and unranked to 1, so the second pass
// cannot succeed on the first one's rating.
TEST_F(SessionTasksTest, RankedAndLocalGamesBothRecordTheirScore) {
  struct Case {
    uint8_t ranked;
    uint32_t view;
  } cases[] = {{1, 0}, {0, 1}};
  for (const Case& c : cases) {
    RunOnGuestThread([&] {
      QueueGame(0, c.ranked, 4200, c.view);
      PumpFrames(6);  // one request a frame, each completed inside its call
      EXPECT_TRUE(IsLiveIdle());
      ExpectNoSession();
    });
    EXPECT_EQ(store().Rating(c.view, console::xam::kLocalUserXuid), 4200) << int(c.ranked);
  }
}

TEST_F(SessionTasksTest, AScoreIsWrittenOnlyIntoAStartedSession) {
  RunOnGuestThread([] {
    // Stepped by hand instead of through the queue, so the session can be inspected between the
    // request and its completion.
    CreateSessionTask create(0, 1);
    ASSERT_TRUE(create.Step());
    EXPECT_NE(GetLiveSession().handle, kNoHandle) << "the handle is there before completion";
    EXPECT_EQ(GetLiveSession().xuid, console::xam::kLocalUserXuid);
    EXPECT_EQ(GetLiveSession().ranked, 1);
    // Poll returns true while the task still has work, so the loop ends once the session has been
    // started.
    while (create.Poll()) {
    }
    EXPECT_EQ(GetLiveSession().started, 1);
    // Only the started mark is cleared and the handle stays, so the refusal below can come only
    // from that mark.
    GetLiveSession().started = 0;
    WriteStatsTask stats(0, 99);
    EXPECT_FALSE(stats.Step()) << "no request for a session that did not start";
  });
  EXPECT_FALSE(store().Rating(0, console::xam::kLocalUserXuid));
}

TEST_F(SessionTasksTest, AFailedSessionSkipsTheScoreAndStillDeletesAndClosesTheHandle) {
  ScopedFlag fail("kiln_online_fail", "session");
  RunOnGuestThread([] {
    AppendLiveTask(std::make_unique<CreateSessionTask>(0, 1));
    PumpLiveTasks();
    // Copied now because the end task resets the session's handle, and the closing check needs the
    // old value.
    const uint32_t handle = GetLiveSession().handle;
    EXPECT_NE(handle, kNoHandle);
    EXPECT_EQ(GetLiveSession().started, 0);
    AppendLiveTask(std::make_unique<WriteStatsTask>(0, 10));
    AppendLiveTask(std::make_unique<EndSessionTask>());
    PumpFrames(3);
    EXPECT_TRUE(IsLiveIdle());
    EXPECT_TRUE(ClosedByTheThread(handle));
  });
  ExpectNoSession();
  EXPECT_FALSE(store().Rating(0, console::xam::kLocalUserXuid));
}

TEST_F(SessionTasksTest, AnEndWithoutASessionOnlyResets) {
  RunOnGuestThread([] {
    // A leftover index with no handle gives the reset something visible to undo.
    GetLiveSession().userIndex = 2;
    AppendLiveTask(std::make_unique<EndSessionTask>());
    PumpFrames(2);
    EXPECT_TRUE(IsLiveIdle());
  });
  ExpectNoSession();
}

TEST_F(SessionTasksTest, AUserWithoutAProfileGetsNoSession) {
  RunOnGuestThread([] {
    // User 3 has no profile, so the score and end tasks run behind a creation that yields nothing
    // and must still drain from the queue.
    QueueGame(3, 1, 500);
    PumpFrames(2);
    EXPECT_TRUE(IsLiveIdle());
  });
  ExpectNoSession();
}

TEST_F(SessionTasksTest, TheHigherRatingIsKept) {
  // Three complete sessions write to the same view. The middle score replaces 300, and the later
  // 600 must not lower it.
  for (int64_t score : {300, 900, 600}) {
    RunOnGuestThread([&] {
      QueueGame(0, 0, score);
      PumpFrames(6);
    });
  }
  EXPECT_EQ(store().Rating(0, console::xam::kLocalUserXuid), 900);
}

}  // namespace
}  // namespace starvane
