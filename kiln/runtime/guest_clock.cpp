#include "kiln/runtime/guest_clock.h"

#include "kiln/chrono/frame_clock.h"

namespace kiln::chrono {

uint64_t Clock::QueryGuestTickCount() {
  // 50 MHz is exactly one tick per 20 ns.
  return GameTimeNanoseconds() / (1'000'000'000 / kGuestTickFrequency);
}

}  // namespace kiln::chrono
