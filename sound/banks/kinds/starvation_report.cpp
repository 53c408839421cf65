/*
 * Turns dropped one-shot starts into log lines at a rate set by one shared throttle. A report logs
 * any summary the throttle hands back, then names the player if the throttle allows it. What is
 * still owed at the end goes out through a separate call.
 */
#include "sound/banks/kinds/starvation_report.h"

#include "console/kernel/clock.h"
#include "kiln/base/never_destroyed.h"
#include "kiln/logging/log_throttle.h"
#include "kiln/logging/logging.h"

namespace starvane::sound {
namespace {

// Never destroyed, so a report made during static teardown still finds it.
kiln::LogThrottle& Throttle() {
  static kiln::NeverDestroyed<kiln::LogThrottle> throttle;
  return *throttle;
}

// The throttle's summary of `count` dropped starts not named one by one; none for 0.
void LogStarvationSummary(uint32_t count) {
  if (count != 0) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot players: {} starts dropped for want of a voice", count);
  }
}

}  // namespace

void ReportStarvation(const char* player) {
  const kiln::LogThrottle::Decision decision = Throttle().Report(console::kernel::GetTickCount());
  const char* name = player != nullptr ? player : "(unnamed)";
  // Earlier drops are summed up before the new one is named.
  LogStarvationSummary(decision.summary);
  if (decision.report) {
    KILN_LOG_INFO(KILN_LOG_CATEGORY("sound"),
                  "One-shot player {}: every voice is busy, the start is dropped", name);
  }
}

void SumUpStarvation() {
  LogStarvationSummary(Throttle().TakeOwed());
}

}  // namespace starvane::sound
