// When a device's callbacks count as stopped: only over looks of the watch that came on
// time, so that a stall of the whole process, or of the watch alone, is never the device's.
#include <chrono>
#include <cstdint>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/audio_system.h"
#include "kiln/audio/callback_stall.h"

namespace kiln::audio {
namespace {

using std::chrono::milliseconds;

constexpr milliseconds kLookInterval{100};

struct Look {
  milliseconds after;  // since the last look (or the reset)
  uint32_t callbacks;  // the device had since then
};

// `looks` repeated `times`.
std::vector<Look> Repeat(std::vector<Look> looks, int times) {
  std::vector<Look> repeated;
  for (int i = 0; i < times; ++i) {
    repeated.insert(repeated.end(), looks.begin(), looks.end());
  }
  return repeated;
}

std::vector<Look> Then(std::vector<Look> first, const std::vector<Look>& second) {
  first.insert(first.end(), second.begin(), second.end());
  return first;
}

TEST(CallbackStallTest, OnlyLooksOnTimeWithNoCallbackMakeADeviceStopped) {
  const std::vector<Look> called_back{{kLookInterval, 1}};
  const std::vector<Look> quiet{{kLookInterval, 0}};
  // Two seconds of callbacks: the device has started.
  const std::vector<Look> playing = Repeat(called_back, 21);
  struct Case {
    const char* what;
    uint32_t period_frames;
    std::vector<Look> looks;
    int stopped_at;  // the look that first says so; -1: none does
  } cases[] = {
      {"callbacks stop: half a second of looks on time", 1024, Then(playing, Repeat(quiet, 8)), 25},
      {"a device that calls back", 1024, Repeat(called_back, 40), -1},
      {"one that calls back now and then, within half a second", 1024,
       Then(playing, Repeat(Then(called_back, Repeat(quiet, 4)), 8)), -1},
      {"a look that came late (the process stood still) starts afresh", 1024,
       Then(Then(Then(playing, Repeat(quiet, 3)), {{milliseconds(5000), 0}}), Repeat(quiet, 8)),
       29},
      {"a watch that is always late never judges", 1024,
       Then(playing, Repeat({{milliseconds(250), 0}}, 20)), -1},
      {"no first callback: two seconds", 1024, Repeat(quiet, 30), 20},
      {"a burst, then a pause of a second as the device starts", 1024,
       Then(Repeat(called_back, 3), Then(Repeat(quiet, 12), Repeat(called_back, 30))), -1},
      {"long periods: four of them", 8192, Then(playing, Repeat(quiet, 10)), 27},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    CallbackStall stall(kLookInterval);
    auto now = CallbackStall::Clock::time_point(std::chrono::hours(1));
    uint64_t callbacks = 100;
    stall.Reset(PlayingTime(c.period_frames), callbacks);
    int stopped_at = -1;
    for (size_t i = 0; i < c.looks.size() && stopped_at < 0; ++i) {
      now += c.looks[i].after;
      callbacks += c.looks[i].callbacks;
      if (stall.Look(callbacks, now)) {
        stopped_at = static_cast<int>(i);
      }
    }
    EXPECT_EQ(stopped_at, c.stopped_at);
  }
}

}  // namespace
}  // namespace kiln::audio
