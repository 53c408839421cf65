/*
 * Puts the shared leaderboard state into a known condition before a test and clears queued work
 * after it. SetUp writes the global data that the screen code reads, so a test can change it
 * through the same accessors and then drive it with RunFrames or direct calls. TestResults and
 * RankedRows build read results by hand, which lets a test complete a read without the store.
 */
#include "tests/game_online/leaderboard_fixture.h"

#include <cstring>

#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/core/strings.h"
#include "game/online/live_pump.h"
#include "game/online/live_task.h"
#include "tests/game_online/leaderboard_fakes.h"

namespace starvane::testing {

TestResults::TestResults(std::vector<TestRow> rows, uint32_t total) {
  for (const TestRow& row : rows) {
    console::xam::StatsRow out;
    out.xuid = row.xuid;
    out.rank = row.rank;
    out.rating = row.rating;
    // The copy stops at the field's size, so a name that fills it has no terminator.
    std::memcpy(out.gamertag, row.gamertag.data(),
                std::min(row.gamertag.size(), sizeof(out.gamertag)));
    rows_.push_back(out);
  }
  // Taken after the last push_back, since growing rows_ would move the rows and leave this pointer
  // stale.
  view_ = console::xam::StatsView{0, total, static_cast<uint32_t>(rows_.size()), rows_.data()};
  results_ = console::xam::StatsReadResults{1, &view_};
}

std::vector<TestRow> RankedRows(uint32_t count) {
  std::vector<TestRow> rows;
  for (uint32_t rank = 1; rank <= count; ++rank) {
    // With count 3 the ratings are 3000, 2000 and 1000, so rank 1 has the highest.
    rows.push_back(
        {100 + rank, rank, 1000 * (int64_t{count} - rank + 1), "P" + std::to_string(rank)});
  }
  return rows;
}

namespace {

StringTables IdStrings() {
  StringTables tables;
  for (uint32_t id = 0; id <= kLastStringId; ++id) {
    tables.defaultTable.push_back(std::to_string(id));
  }
  tables.fallback = "?";
  return tables;
}

}  // namespace

void LeaderboardTest::SetUp() {
  OnlineTest::SetUp();
  SetStringTables(IdStrings());
  SetLanguage(1);
  GetLeaderboardData() = LeaderboardData{};
  GameFlowState& flow = GetGameFlowState();
  flow = GameFlowState{};
  flow.claimedController = 0;
  for (int32_t slot = 0; slot < 4; ++slot) {
    *GetPlayerSlot(slot) = PlayerSlot{};
  }
  *GetPlayerSlot(0) = PlayerSlot{kiln::online::kLocalUserXuid, SigninState::SignedInOnline, 0};
  ClearLeaderboardRecords();
}

void LeaderboardTest::TearDown() {
  DropPendingTasks();
  OnlineTest::TearDown();
}

void LeaderboardTest::RunFrames(int frames) {
  RunOnGuestThread([frames] {
    for (int i = 0; i < frames; ++i) {
      // The pump goes first, so the update sees a read that finished in this frame.
      PumpLiveTasks();
      UpdateLeaderboardScreen();
    }
  });
}

int32_t LeaderboardTest::PendingCount() {
  int32_t count = 0;
  for (const LiveTask* task = GetPendingTasks().head.get(); task != nullptr;
       task = task->next.get()) {
    ++count;
  }
  return count;
}

void LeaderboardTest::DropPendingTasks() {
  // inFlight stays as it was; a test that goes on to make requests clears it itself.
  GetPendingTasks() = PendingTasks{};
  LiveRunningTask().reset();
}

}  // namespace starvane::testing
