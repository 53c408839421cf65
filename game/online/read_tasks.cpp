/*
 * Drives the leaderboard and friends reads in two phases. The first Step starts an asynchronous
 * read into the task's buffer and returns true only if it is pending; the next hands over what
 * arrived and ends the task. A successful delivery sets delivered, and OnFinished uses that flag
 * to decide whether the null delivery is still owed.
 */
#include "game/online/read_tasks.h"

#include <new>

#include "console/xam/overlapped.h"
#include "console/xam/stats.h"
#include "game/online/handle_close.h"

namespace starvane {
namespace {

using console::xam::kErrorIoPending;

constexpr uint32_t kThisTitle = 0;

}  // namespace

void EnumeratingReadTask::OnFinished() {
  // The read for a list of players creates no enumerator, so its handle is still kNoHandle here
  // and no close is queued.
  if (enumerator != kNoHandle) {
    QueueHandleClose(enumerator);
    enumerator = kNoHandle;
  }
  if (delivered == 0) {
    DeliverNothing();
  }
}

uint32_t EnumeratingReadTask::StartEnumeration(uint32_t bufferSize) {
  // The zero fill gives viewCount a defined 0 until the platform writes results, and DeliverViews
  // treats 0 as nothing to deliver. A failed allocation becomes an error code, which callers see
  // as not pending.
  buffer.reset(new (std::nothrow) uint8_t[bufferSize]());
  if (buffer == nullptr) {
    return console::xam::kErrorFunctionFailed;
  }
  return console::xam::XEnumerate(enumerator, buffer.get(), bufferSize, nullptr, &overlapped);
}

void StatsReadTask::DeliverViews() {
  const auto* results = reinterpret_cast<const StatsReadResults*>(buffer.get());
  if (results->viewCount != 0) {
    delivered = 1;  // before the hook, so OnFinished never delivers a second time
    OnResults(results);
  }
}

bool StatsByRankTask::Step() {
  if (step != 0) {
    DeliverViews();
    return false;
  }
  const StatsSpec spec{.viewId = viewId};
  uint32_t size = 0;
  // The create call must come first, since it fills the size and handle that StartEnumeration
  // uses. If only the start fails, the handle stays in enumerator for OnFinished to close.
  if (console::xam::XUserCreateStatsEnumeratorByRank(kThisTitle, firstRank, rowCount, 1, &spec,
                                                     &size, &enumerator) != 0 ||
      StartEnumeration(size) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

bool StatsByXuidTask::Step() {
  if (step != 0) {
    DeliverViews();
    return false;
  }
  const StatsSpec spec{.viewId = viewId};
  uint32_t size = 0;
  if (console::xam::XUserCreateStatsEnumeratorByXuid(kThisTitle, pivotXuid, rowCount, 1, &spec,
                                                     &size, &enumerator) != 0 ||
      StartEnumeration(size) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

bool FriendsEnumTask::Step() {
  if (step != 0) {
    uint32_t count = 0;
    // The false asks for the result without waiting; count receives the number of friend records
    // in the buffer.
    if (console::xam::XGetOverlappedResult(&overlapped, &count, false) == 0 && count != 0) {
      delivered = 1;
      OnResults(reinterpret_cast<const FriendRecord*>(buffer.get()), count);
    }
    return false;
  }
  uint32_t size = 0;
  if (console::xam::XFriendsCreateEnumerator(static_cast<uint32_t>(userIndex), 0, kFriendsReadCount,
                                             &size, &enumerator) != 0 ||
      StartEnumeration(size) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

bool StatsForXuidsTask::Step() {
  if (step != 0) {
    DeliverViews();
    return false;
  }
  xuidCount = ProvideXuids(xuids.data(), kMaxReadXuids);
  if (xuidCount <= 0) {
    return false;
  }
  const auto count = static_cast<uint32_t>(xuidCount);
  // Called twice: with no buffer, the expected answer is kErrorInsufficientBuffer and bufferSize
  // receives the needed size; the second call starts the read. The ids and spec are members
  // because they must outlive this Step while the read is pending.
  if (console::xam::XUserReadStats(kThisTitle, count, xuids.data(), 1, &statsSpec, &bufferSize,
                                   nullptr, nullptr) != console::xam::kErrorInsufficientBuffer) {
    return false;
  }
  buffer.reset(new (std::nothrow) uint8_t[bufferSize]());
  if (buffer == nullptr ||
      console::xam::XUserReadStats(kThisTitle, count, xuids.data(), 1, &statsSpec, &bufferSize,
                                   buffer.get(), &overlapped) != kErrorIoPending) {
    return false;
  }
  step = 1;
  return true;
}

}  // namespace starvane
