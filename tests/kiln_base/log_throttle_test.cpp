// The log throttle of diagnostics that can come in floods.
#include <gtest/gtest.h>

#include <cstdint>
#include <utility>
#include <vector>

#include "kiln/logging/log_throttle.h"

namespace kiln {
namespace {

class LogThrottleFlood : public ::testing::TestWithParam<uint32_t> {};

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
                         ::testing::Values(7'200'000u, UINT32_MAX - 3000u));

// `count` events 100 ms apart from 0, then `later` ones.
std::vector<uint32_t> Flood(uint32_t count, std::vector<uint32_t> later = {}) {
  std::vector<uint32_t> times;
  for (uint32_t i = 0; i < count; ++i) {
    times.push_back(100 * i);
  }
  times.insert(times.end(), later.begin(), later.end());
  return times;
}

// The run's end is owed a summary of the events counted that no summary has counted yet,
// once; in the floods of 13 the three counted came at 1000..1200 ms.
TEST(LogThrottle, TheRunsEndIsOwedWhatNoSummaryCounted) {
  struct Case {
    const char* what;
    std::vector<uint32_t> times;
    uint32_t owed;
  } const cases[] = {
      {"no event", {}, 0},
      {"ten events, all logged", Flood(10), 0},
      {"three counted after the ten", Flood(13), 3},
      {"summed up by an event 5 s into their window", Flood(13, {6001}), 0},
      {"summed up, then two more counted", Flood(13, {6001, 6100, 6200}), 2},
      {"summed up before a quiet spell's report", Flood(13, {6201}), 0},
      {"a quiet spell's report, then one counted", Flood(13, {6201, 6300}), 1},
  };
  for (const Case& c : cases) {
    LogThrottle throttle;
    for (uint32_t t : c.times) {
      throttle.Report(t);
    }
    EXPECT_EQ(throttle.TakeOwed(), c.owed) << c.what;
    EXPECT_EQ(throttle.TakeOwed(), 0u) << c.what << ": owed once";
  }
}

}  // namespace
}  // namespace kiln
