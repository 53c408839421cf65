#include "sound/engine/log_throttle.h"

namespace starvane {

LogThrottle::Decision LogThrottle::Report(uint32_t now) {
  Decision decision;
  if (count_ < kFreeReports || now - last_event_ > kQuietMs) {
    decision.report = true;
  } else if (now - last_summary_ > kQuietMs) {
    decision.summary = count_ + 1;
    last_summary_ = now;
  }
  last_event_ = now;
  count_ = decision.summary != 0 ? 0 : count_ + 1;
  return decision;
}

}  // namespace starvane
