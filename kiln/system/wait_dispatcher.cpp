/*
 * Runs each wait as repeated checks under mutex_. Untimed waits sleep on the condition variable
 * and timed ones on the game clock, so Change has to wake both.
 */
#include "kiln/system/wait_dispatcher.h"

#include "kiln/chrono/frame_clock.h"

namespace kiln::system {

std::optional<Status> WaitDispatcher::CheckLocked(const std::function<bool()>& satisfy,
                                                  bool releasable) const {
  // Asked before the release flag, so a condition that already holds wins even during termination.
  if (satisfy()) {
    return kStatusSuccess;
  }
  if (releasable && released_) {
    return kStatusThreadIsTerminating;
  }
  return std::nullopt;
}

Status WaitDispatcher::Wait(const std::function<bool()>& satisfy,
                            std::optional<uint64_t> deadline_ns, bool releasable) {
  std::unique_lock lock(mutex_);
  if (auto status = CheckLocked(satisfy, releasable)) {
    return *status;
  }
  if (!deadline_ns) {
    for (;;) {
      changed_.wait(lock);
      if (auto status = CheckLocked(satisfy, releasable)) {
        return *status;
      }
    }
  }
  // The game clock wakes its waiters on every frame and on every Change below.
  lock.unlock();
  std::optional<Status> status;
  const bool timed_out = chrono::WaitForGameTime(*deadline_ns, [&] {
    std::lock_guard relock(mutex_);
    status = CheckLocked(satisfy, releasable);
    return status.has_value();
  });
  // Relies on the check having answered true whenever the wait did not time out; status has a
  // value just then.
  return timed_out ? kStatusTimeout : *status;
}

// The change must not call back into the dispatcher, since mutex_ is not recursive.
void WaitDispatcher::Change(const std::function<void()>& change) {
  {
    std::lock_guard lock(mutex_);
    change();
  }
  changed_.notify_all();
  chrono::WakeGameTimeWaiters();
}

void WaitDispatcher::ReleaseAll() {
  Change([this] { released_ = true; });
}

bool WaitDispatcher::released() const {
  std::lock_guard lock(mutex_);
  return released_;
}

}  // namespace kiln::system
