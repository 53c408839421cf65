// The log throttle of diagnostics that can come in floods.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "sound/engine/log_throttle.h"

namespace starvane {
namespace {

class LogThrottleFlood : public testing::TestWithParam<uint32_t> {};

// An event every 100 ms for seven seconds, from a start far from 0 (the clock is game time,
// which a flood rarely starts at) and from just before the 32-bit wrap: ten reports, then
// one summary of only the events not logged, five seconds after the first of them; after a
// quiet spell the next event is reported, with a summary of what the flood left.
TEST_P(LogThrottleFlood, TenReportsThenSummariesOfTheRestAndAQuietSpellReportsAgain) {
  const uint32_t t0 = GetParam();
  LogThrottle throttle;
  std::vector<uint32_t> reports;                         // offsets from t0
  std::vector<std::pair<uint32_t, uint32_t>> summaries;  // offset, count
  for (uint32_t offset = 0; offset <= 7000; offset += 100) {
    const LogThrottle::Decision d = throttle.Report(t0 + offset);
    if (d.report) {
      reports.push_back(offset);
    }
    if (d.summary != 0) {
      summaries.emplace_back(offset, d.summary);
    }
  }
  EXPECT_EQ(reports, (std::vector<uint32_t>{0, 100, 200, 300, 400, 500, 600, 700, 800, 900}));
  // 1000..6100 counted: the window opened at 1000, the first event 5 s past it sums them.
  EXPECT_EQ(summaries, (std::vector<std::pair<uint32_t, uint32_t>>{{6100, 52}}));

  const LogThrottle::Decision after_quiet = throttle.Report(t0 + 7000 + 5001);
  EXPECT_TRUE(after_quiet.report);
  EXPECT_EQ(after_quiet.summary, 9u) << "6200..7000 were counted and not yet summed up";
  const LogThrottle::Decision next = throttle.Report(t0 + 7000 + 5002);
  EXPECT_FALSE(next.report) << "a quiet spell frees one report, not ten";
  EXPECT_EQ(next.summary, 0u);
}

INSTANTIATE_TEST_SUITE_P(StartTimes, LogThrottleFlood,
                         testing::Values(7'200'000u, UINT32_MAX - 3000u));

}  // namespace
}  // namespace starvane
