/*
 * Reads time from the shared game clock, while the counter's frequency comes from the program
 * through CallProgramAnswer, so off a guest thread the frequency is 0.
 */
#include "console/kernel/clock.h"

#include "console/kernel/guest_thread.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/runtime/guest_clock.h"
#include "translation/guest_addresses.h"

namespace console::kernel {

void QueryPerformanceCounter(uint64_t* counter) {
  *counter = kiln::chrono::Clock::QueryGuestTickCount();
}

void QueryPerformanceFrequency(uint64_t* frequency) {
  *frequency = CallProgramAnswer(translation::kTimerFrequencyThunk, {});
}

uint32_t GetTickCount() {
  // Whole milliseconds, rounded down: 16,666,667 ns gives 16.
  return static_cast<uint32_t>(kiln::chrono::GameTimeNanoseconds() / 1'000'000);
}

}  // namespace console::kernel
