#include "kiln/audio/callback_stall.h"

#include <algorithm>

namespace kiln::audio {
namespace {

// Longer than a device that plays ever goes without a callback, and than a look or two of
// the watch's, so that no single late wake-up decides.
constexpr CallbackStall::Clock::duration kStoppedAfter = std::chrono::milliseconds(500);
constexpr uint32_t kStoppedAfterPeriods = 4;
// How long a device is starting, and the pause it may make then.
constexpr CallbackStall::Clock::duration kStarting = std::chrono::seconds(2);

}  // namespace

CallbackStall::CallbackStall(Clock::duration look_interval) : late_after_(2 * look_interval) {}

void CallbackStall::Reset(Clock::duration period, uint64_t callbacks) {
  period_ = period;
  callbacks_ = callbacks;
  first_look_.reset();
  quiet_ = {};
}

bool CallbackStall::Look(uint64_t callbacks, Clock::time_point now) {
  if (first_look_ && callbacks == callbacks_ && now - last_look_ <= late_after_) {
    quiet_ += now - last_look_;
  } else {
    quiet_ = {};
    quiet_from_ = now;
  }
  if (!first_look_) {
    first_look_ = now;
  }
  last_look_ = now;
  callbacks_ = callbacks;
  const Clock::duration bound = quiet_from_ - *first_look_ < kStarting
                                    ? kStarting
                                    : std::max(kStoppedAfter, kStoppedAfterPeriods * period_);
  return quiet_ >= bound;
}

}  // namespace kiln::audio
