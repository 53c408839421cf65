/*
 * Turns a title's wait on one handle into a wait on the kernel object behind it, and folds the
 * kernel's status into the Win32-style wait results.
 */
#include "console/kernel/waits.h"

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"

namespace console::kernel {

uint32_t WaitForSingleObject(Handle object, uint32_t milliseconds) {
  auto target = LookupHandle(object);
  if (!target) {
    return kWaitFailed;
  }
  // The kernel's time-outs count 100-ns units; negative is relative to now.
  int64_t timeout = -static_cast<int64_t>(milliseconds) * 10'000;
  // A null time-out waits without limit; 5 ms becomes -50'000 units, and 0 ms stays 0, a poll.
  kiln::Status status = target->Wait(0, 0, false, milliseconds == kInfinite ? nullptr : &timeout);
  if (status == kiln::kStatusThreadIsTerminating) {
    ExitIfTerminating();
  }
  if (status == kiln::kStatusTimeout) {
    return kWaitTimeout;
  }
  return kiln::IsFailure(status) ? kWaitFailed : kWaitObject0;
}

}  // namespace console::kernel
