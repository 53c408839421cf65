// The generic read tasks: a leaderboard page by rank, a page around one player, the rows
// of a list of players, and a user's friends. Each hands its results to OnResults
// exactly once: with the platform's results when a read delivered something, otherwise
// with null from OnFinished, whatever went wrong. The results live in the task's buffer
// and are valid only during the call. Classes derived for the leaderboard screen supply
// the hooks.
#pragma once

#include <array>
#include <cstdint>
#include <memory>

#include "console/xam/online_records.h"
#include "game/online/live_task.h"
#include "game/online/session_tasks.h"

namespace starvane {

using console::xam::FriendRecord;
using console::xam::StatsReadResults;
using console::xam::StatsRow;
using console::xam::StatsSpec;
using console::xam::StatsView;

constexpr uint32_t kLeaderboardPageRows = 10;
constexpr uint32_t kFriendsReadCount = 100;
constexpr int32_t kMaxReadXuids = 101;  // the friends and the player

// What the enumerating reads share: the enumerator handed to the handle-close thread
// once, the buffer, and the one delivery.
class EnumeratingReadTask : public LiveTask {
 public:
  // Queues the enumerator for closing; delivers null when nothing was delivered.
  void OnFinished() override;

  uint32_t enumerator = kNoHandle;
  std::unique_ptr<uint8_t[]> buffer;
  uint8_t delivered = 0;

 protected:
  // Allocates the buffer and starts the enumeration: kErrorIoPending when it started.
  uint32_t StartEnumeration(uint32_t bufferSize);
  // The hook of a null delivery.
  virtual void DeliverNothing() = 0;
};

// The leaderboard reads, whose results are statistics views.
class StatsReadTask : public EnumeratingReadTask {
 public:
  virtual void OnResults(const StatsReadResults* /*results*/) {}

 protected:
  // Delivers the read's results when they hold a view.
  void DeliverViews();
  void DeliverNothing() override { OnResults(nullptr); }
};

class StatsByRankTask : public StatsReadTask {
 public:
  StatsByRankTask(uint32_t viewId, uint32_t firstRank) : viewId(viewId), firstRank(firstRank) {}

  bool Step() override;

  uint32_t viewId;
  uint32_t firstRank;
  uint32_t rowCount = kLeaderboardPageRows;
};

class StatsByXuidTask : public StatsReadTask {
 public:
  StatsByXuidTask(uint32_t viewId, uint64_t pivotXuid) : viewId(viewId), pivotXuid(pivotXuid) {}

  bool Step() override;

  uint32_t viewId;
  uint64_t pivotXuid;
  uint32_t rowCount = kLeaderboardPageRows;
};

class FriendsEnumTask : public EnumeratingReadTask {
 public:
  explicit FriendsEnumTask(int32_t userIndex) : userIndex(userIndex) {}

  bool Step() override;
  virtual void OnResults(const FriendRecord* /*friends*/, uint32_t /*count*/) {}

  int32_t userIndex;

 protected:
  void DeliverNothing() override { OnResults(nullptr, 0); }
};

class StatsForXuidsTask : public StatsReadTask {
 public:
  explicit StatsForXuidsTask(uint32_t viewId) : viewId(viewId), statsSpec{.viewId = viewId} {}

  bool Step() override;
  // Fills `xuids` (room for `capacity`) and answers how many it filled.
  virtual int32_t ProvideXuids(uint64_t* /*xuids*/, int32_t /*capacity*/) { return 0; }

  uint32_t viewId;
  StatsSpec statsSpec;
  std::array<uint64_t, kMaxReadXuids> xuids = {};
  int32_t xuidCount = 0;
  uint32_t bufferSize = 0;
};

}  // namespace starvane
