// The leaderboard screen's tests: the online fixture's runtime and store, slot 0's player
// signed in online and claimed, fresh leaderboard data, test strings that show their ids,
// and platform results built from rows.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "console/xam/online_records.h"
#include "game/online/leaderboard_data.h"
#include "tests/game_online/online_fixture.h"

namespace starvane::testing {

struct TestRow {
  TestRow(uint64_t xuid, uint32_t rank, int64_t rating = 0, std::string gamertag = {})
      : xuid(xuid), rank(rank), rating(rating), gamertag(std::move(gamertag)) {}

  uint64_t xuid;
  uint32_t rank;
  int64_t rating;
  std::string gamertag;
};

// A statistics read's buffer with one view.
class TestResults {
 public:
  TestResults(std::vector<TestRow> rows, uint32_t total);
  const console::xam::StatsReadResults* get() const { return &results_; }

 private:
  std::vector<console::xam::StatsRow> rows_;
  console::xam::StatsView view_;
  console::xam::StatsReadResults results_;
};

// `count` rows ranked 1..count, XUIDs 100 + rank.
std::vector<TestRow> RankedRows(uint32_t count);

class LeaderboardTest : public OnlineTest {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Frames of the pump and the screen's update, on a guest thread.
  void RunFrames(int frames);
  // Tasks waiting in the pending list.
  static int32_t PendingCount();
  static void DropPendingTasks();
};

}  // namespace starvane::testing
