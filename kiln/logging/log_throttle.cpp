/*
 * Decides for each event whether it is logged or only counted, and hands the count back later as a
 * summary. Once the free reports are spent, only an event after a quiet spell is logged.
 */
#include "kiln/logging/log_throttle.h"

namespace kiln {

LogThrottle& LogThrottle::operator=(const LogThrottle& other) {
  if (this != &other) {
    // Takes both mutexes without deadlock, even if two objects are assigned to each other at once.
    std::scoped_lock lock(mutex_, other.mutex_);
    logged_ = other.logged_;
    unlogged_ = other.unlogged_;
    window_start_ = other.window_start_;
    last_event_ = other.last_event_;
  }
  return *this;
}

LogThrottle::Decision LogThrottle::Report(uint32_t now) {
  std::lock_guard lock(mutex_);
  Decision decision;
  const bool quiet_spell = logged_ > 0 && now - last_event_ > kQuietMs;
  // Updated only after quiet_spell has used the previous event's time.
  last_event_ = now;
  if (logged_ < kFreeReports || quiet_spell) {
    // Whatever the flood left uncounted is summed up before the new report.
    decision.report = true;
    decision.summary = unlogged_;
    unlogged_ = 0;
    logged_ = logged_ < kFreeReports ? logged_ + 1 : logged_;
    return decision;
  }
  if (unlogged_ == 0) {
    window_start_ = now;
  }
  ++unlogged_;
  if (now - window_start_ > kQuietMs) {
    decision.summary = unlogged_;
    unlogged_ = 0;
  }
  return decision;
}

uint32_t LogThrottle::TakeOwed() {
  std::lock_guard lock(mutex_);
  const uint32_t owed = unlogged_;
  unlogged_ = 0;
  return owed;
}

}  // namespace kiln
