// A throttle for diagnostics that can come in floods: the first ten reports are logged,
// then one after a quiet spell of more than five seconds; the rest are counted and summed
// up, at most every five seconds, in summaries that count only the events not logged. What
// is counted when the run ends is owed one last summary.
#pragma once

#include <cstdint>
#include <mutex>

namespace kiln {

class LogThrottle {
 public:
  static constexpr uint32_t kFreeReports = 10;
  static constexpr uint32_t kQuietMs = 5000;

  struct Decision {
    bool report = false;   // log this event's message
    uint32_t summary = 0;  // log a summary of this many earlier unlogged events (0: none)
  };

  LogThrottle() = default;
  // Takes the other's counts: the sound engine's globals are reset by assignment.
  LogThrottle& operator=(const LogThrottle& other);

  // One event at `now` (milliseconds, wrapping at 32 bits).
  Decision Report(uint32_t now);

  // The events counted and not yet summed up, for the summary the run's end owes (0: none
  // owed); they are owed no more.
  uint32_t TakeOwed();

 private:
  // Events come on the title's threads, the run's end on the host's.
  mutable std::mutex mutex_;
  uint32_t logged_ = 0;        // events logged one by one
  uint32_t unlogged_ = 0;      // events counted since the last summary
  uint32_t window_start_ = 0;  // when the first of those came
  uint32_t last_event_ = 0;
};

}  // namespace kiln
