#include "sound/banks/kinds/starvation_report.h"

#include "console/kernel/clock.h"
#include "kiln/logging/logging.h"

namespace starvane::sound {

StarvationThrottle::Decision StarvationThrottle::Starved(uint32_t now) {
  Decision decision;
  if (count_ < kFreeReports || now - last_starved_ > kQuietMs) {
    decision.report = true;
  } else if (now - last_summary_ > kQuietMs) {
    decision.summary = count_ + 1;
    last_summary_ = now;
  }
  last_starved_ = now;
  count_ = decision.summary != 0 ? 0 : count_ + 1;
  return decision;
}

void ReportStarvation(const char* player) {
  static StarvationThrottle throttle;
  const StarvationThrottle::Decision decision = throttle.Starved(console::kernel::GetTickCount());
  const char* name = player != nullptr ? player : "(unnamed)";
  if (decision.report) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot player {}: every voice is busy, the start is dropped", name);
  }
  if (decision.summary != 0) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot players: {} starts dropped for want of a voice", decision.summary);
  }
}

}  // namespace starvane::sound
