#include "kiln/audio/callback_stall.h"

#include <algorithm>

namespace kiln::audio {
namespace {

// Longer than a device that plays ever goes without a callback, and than a look or two of
// the watch's, so that no single late wake-up decides.
constexpr CallbackStall::Clock::duration kStoppedAfter = std::chrono::milliseconds(500);
constexpr uint32_t kStoppedAfterPeriods = 4;
// A sound server may take a while to ask a new stream for its first period.
constexpr CallbackStall::Clock::duration kFirstCallbackWithin = std::chrono::seconds(2);

}  // namespace

CallbackStall::CallbackStall(Clock::duration look_interval) : late_after_(2 * look_interval) {}

void CallbackStall::Reset(Clock::duration period, uint64_t callbacks) {
  period_ = period;
  at_reset_ = callbacks;
  callbacks_ = callbacks;
  last_look_.reset();
  quiet_ = {};
}

bool CallbackStall::Look(uint64_t callbacks, Clock::time_point now) {
  if (last_look_ && callbacks == callbacks_ && now - *last_look_ <= late_after_) {
    quiet_ += now - *last_look_;
  } else {
    quiet_ = {};
  }
  last_look_ = now;
  callbacks_ = callbacks;
  const Clock::duration bound = callbacks == at_reset_
                                    ? kFirstCallbackWithin
                                    : std::max(kStoppedAfter, kStoppedAfterPeriods * period_);
  return quiet_ >= bound;
}

}  // namespace kiln::audio
