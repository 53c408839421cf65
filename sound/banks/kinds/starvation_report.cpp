#include "sound/banks/kinds/starvation_report.h"

#include "console/kernel/clock.h"
#include "kiln/logging/logging.h"
#include "sound/engine/log_throttle.h"

namespace starvane::sound {

void ReportStarvation(const char* player) {
  static LogThrottle throttle;
  const LogThrottle::Decision decision = throttle.Report(console::kernel::GetTickCount());
  const char* name = player != nullptr ? player : "(unnamed)";
  if (decision.summary != 0) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot players: {} starts dropped for want of a voice", decision.summary);
  }
  if (decision.report) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot player {}: every voice is busy, the start is dropped", name);
  }
}

}  // namespace starvane::sound
