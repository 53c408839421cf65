// The diagnostic of a one-shot start that finds every voice busy. All players share one
// throttle: the first ten reports are logged, then one after a quiet spell of more than
// five seconds; the rest are counted and summed up at most every five seconds.
#pragma once

#include <cstdint>

namespace starvane::sound {

class StarvationThrottle {
 public:
  static constexpr uint32_t kFreeReports = 10;
  static constexpr uint32_t kQuietMs = 5000;

  struct Decision {
    bool report = false;   // log this start's message
    uint32_t summary = 0;  // log a summary of this many starts (0: none)
  };

  // One starved start at `now` (milliseconds, wrapping at 32 bits).
  Decision Starved(uint32_t now);

 private:
  uint32_t count_ = 0;
  uint32_t last_starved_ = 0;
  uint32_t last_summary_ = 0;
};

// Logs the starvation of the named player through the shared throttle, on the kernel's
// clock.
void ReportStarvation(const char* player);

}  // namespace starvane::sound
