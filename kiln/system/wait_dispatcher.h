// One lock and one condition for every guest wait, so a state change can wake every
// waiter to re-check, and termination can release them all at once. Timed waits run on
// game time (kiln/chrono), so in unpaced runs they end with presented frames.
#pragma once

#include <condition_variable>
#include <cstdint>
#include <functional>
#include <mutex>
#include <optional>

#include "kiln/runtime/status.h"

namespace kiln::system {

class WaitDispatcher {
 public:
  // Blocks until `satisfy` answers true (kStatusSuccess), game time reaches `deadline_ns`
  // (kStatusTimeout), or, for a releasable wait, the dispatcher is released
  // (kStatusThreadIsTerminating). `satisfy` runs under the lock and may take what it
  // found (an auto-reset signal, a count).
  Status Wait(const std::function<bool()>& satisfy, std::optional<uint64_t> deadline_ns,
              bool releasable);

  // Runs `change` under the lock, then wakes every wait to re-check.
  void Change(const std::function<void()>& change);

  // From now on every releasable wait ends at once.
  void ReleaseAll();
  bool released() const;

 private:
  std::optional<Status> CheckLocked(const std::function<bool()>& satisfy, bool releasable) const;

  mutable std::mutex mutex_;
  std::condition_variable changed_;
  bool released_ = false;
};

}  // namespace kiln::system
