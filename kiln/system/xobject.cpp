/*
 * Gives kernel objects their reference count and their waits: Wait turns a console timeout into an
 * absolute deadline and passes SatisfyWait to the shared dispatcher, which ChangeWaitState wakes.
 */
#include "kiln/system/xobject.h"

#include <limits>
#include <optional>

#include "kiln/chrono/frame_clock.h"
#include "kiln/system/kernel_state.h"
#include "kiln/system/xthread.h"

namespace kiln::system {
namespace {

// Game-time nanoseconds at which a console timeout ends, saturating instead of wrapping.
uint64_t DeadlineNanoseconds(int64_t timeout) {
  constexpr uint64_t kMax = std::numeric_limits<uint64_t>::max();
  // Zero or more is an absolute time in units of 100 ns, below zero a span from now: -10000 ends 1
  // ms from now.
  if (timeout >= 0) {
    const auto units = static_cast<uint64_t>(timeout);
    return units > kMax / 100 ? kMax : units * 100;
  }
  // -(INT64_MIN) does not fit an int64_t; it does fit the unsigned magnitude.
  const uint64_t units = 0 - static_cast<uint64_t>(timeout);
  const uint64_t relative = units > kMax / 100 ? kMax : units * 100;
  const uint64_t now = chrono::GameTimeNanoseconds();
  return relative > kMax - now ? kMax : now + relative;
}

}  // namespace

void XObject::Release() {
  // fetch_sub returns the count before the decrement, so 1 means this was the last reference.
  if (references_.fetch_sub(1, std::memory_order_acq_rel) == 1) {
    delete this;
  }
}

Status XObject::Wait(uint32_t, uint32_t, bool, const int64_t* timeout) {
  std::optional<uint64_t> deadline;
  if (timeout != nullptr) {
    deadline = DeadlineNanoseconds(*timeout);
  }
  // Termination releases the waits of guest threads; a host thread's wait goes on until it is
  // satisfied or times out.
  const bool on_guest_thread = XThread::GetCurrentThread() != nullptr;
  return kernel_state_.dispatcher().Wait([this] { return SatisfyWait(); }, deadline,
                                         on_guest_thread);
}

void XObject::ChangeWaitState(const std::function<void()>& change) {
  kernel_state_.dispatcher().Change(change);
}

}  // namespace kiln::system
