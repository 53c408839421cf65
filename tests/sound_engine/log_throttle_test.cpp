// The log throttle of diagnostics that can come in floods.
#include <gtest/gtest.h>

#include <utility>
#include <vector>

#include "sound/engine/log_throttle.h"

namespace starvane {
namespace {

// An event every 100 ms for a while: ten reports, then silence until a summary more than five
// seconds after the last one, then reports again; an event after a quiet spell is reported.
TEST(LogThrottle, TenReportsThenSummariesAndAQuietSpellReportsAgain) {
  LogThrottle throttle;
  uint32_t reports = 0;
  std::vector<std::pair<uint32_t, uint32_t>> summaries;  // time, count
  uint32_t now = 0;
  for (; now <= 7000; now += 100) {
    const LogThrottle::Decision d = throttle.Report(now);
    reports += d.report;
    if (d.summary != 0) {
      summaries.emplace_back(now, d.summary);
    }
  }
  // 0..900 reported; the summary at 5100 counts all 52 events; 5200..6100 reported again.
  EXPECT_EQ(reports, 20u);
  ASSERT_EQ(summaries.size(), 1u);
  EXPECT_EQ(summaries[0], std::make_pair(5100u, 52u));
  EXPECT_FALSE(throttle.Report(now).report);
  EXPECT_TRUE(throttle.Report(now + 5001).report);
}

}  // namespace
}  // namespace starvane
