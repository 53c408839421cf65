// A throttle for diagnostics that can come in floods: the first ten reports are logged,
// then one after a quiet spell of more than five seconds; the rest are counted and summed
// up, at most every five seconds, in summaries that count only the events not logged.
#pragma once

#include <cstdint>

namespace starvane {

class LogThrottle {
 public:
  static constexpr uint32_t kFreeReports = 10;
  static constexpr uint32_t kQuietMs = 5000;

  struct Decision {
    bool report = false;   // log this event's message
    uint32_t summary = 0;  // log a summary of this many earlier unlogged events (0: none)
  };

  // One event at `now` (milliseconds, wrapping at 32 bits).
  Decision Report(uint32_t now);

 private:
  uint32_t logged_ = 0;        // events logged one by one
  uint32_t unlogged_ = 0;      // events counted since the last summary
  uint32_t window_start_ = 0;  // when the first of those came
  uint32_t last_event_ = 0;
};

}  // namespace starvane
