#include "sound/engine/log_throttle.h"

namespace starvane {

LogThrottle::Decision LogThrottle::Report(uint32_t now) {
  Decision decision;
  const bool quiet_spell = logged_ > 0 && now - last_event_ > kQuietMs;
  last_event_ = now;
  if (logged_ < kFreeReports || quiet_spell) {
    // Whatever the flood left uncounted is summed up before the new report.
    decision.report = true;
    decision.summary = unlogged_;
    unlogged_ = 0;
    logged_ = logged_ < kFreeReports ? logged_ + 1 : logged_;
    return decision;
  }
  if (unlogged_ == 0) {
    window_start_ = now;
  }
  ++unlogged_;
  if (now - window_start_ > kQuietMs) {
    decision.summary = unlogged_;
    unlogged_ = 0;
  }
  return decision;
}

}  // namespace starvane
