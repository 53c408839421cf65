// The guest time base: 50,000,000 ticks per second of game time, so unpaced runs tick
// with presented frames like every other clock of the title.
#pragma once

#include <cstdint>

namespace kiln::chrono {

class Clock {
 public:
  static constexpr uint64_t kGuestTickFrequency = 50'000'000;

  static uint64_t QueryGuestTickCount();
};

}  // namespace kiln::chrono
