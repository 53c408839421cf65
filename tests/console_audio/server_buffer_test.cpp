// What the sound server is asked to buffer on each SDL driver, and the user's own choice.
#include <cstdlib>
#include <optional>
#include <string>

#include <gtest/gtest.h>

#include "kiln/audio/sdl/server_buffer.h"
#include "output_test_support.h"
#include "tests/support/scoped_env.h"

namespace kiln::audio::sdl {
namespace {

TEST(ServerBufferTest, PulseAudioGetsTheLeadUnlessTheUserChose) {
  struct Case {
    const char* driver;
    const char* user_value;
    std::optional<std::string> milliseconds;  // nothing: SDL alone decides
    bool users;
  } cases[] = {
      {"pulseaudio", nullptr, "48", false},       {"pulseaudio", "", "48", false},
      {"pulseaudio", "30", "30", true},           {"pulseaudio", "200", "200", true},
      {"alsa", nullptr, std::nullopt, false},     {"alsa", "30", std::nullopt, false},
      {"pipewire", nullptr, std::nullopt, false}, {"dummy", nullptr, std::nullopt, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.driver) + " with " + (c.user_value ? c.user_value : "(unset)"));
    const std::optional<ServerBuffer> buffer = ChooseServerBuffer(c.driver, c.user_value, 48);
    ASSERT_EQ(buffer.has_value(), c.milliseconds.has_value());
    if (buffer) {
      EXPECT_EQ(buffer->variable, "PULSE_LATENCY_MSEC");
      EXPECT_EQ(buffer->milliseconds, *c.milliseconds);
      EXPECT_EQ(buffer->users, c.users);
    }
  }
}

// The variable is what libpulse reads as the device opens: set for the run where unset,
// left alone where the user set it, and not touched for another driver.
TEST(ServerBufferTest, TheRunSetsThePulseVariableOnlyWhereTheUserDidNot) {
  struct Case {
    const char* driver;
    const char* user_value;
    const char* expected;  // null: still unset
    const char* logged;
  } cases[] = {
      {"pulseaudio", nullptr, "48",
       "^info PulseAudio buffers 48 ms ahead of the sink, the mixer's lead \\(PULSE_LATENCY_MSEC "
       "set for this run\\)$"},
      {"pulseaudio", "25", "25",
       "^info PulseAudio buffers 25 ms ahead of the sink \\(PULSE_LATENCY_MSEC from the "
       "environment\\)$"},
      {"alsa", nullptr, nullptr, "PulseAudio"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.driver);
    starvane::testing::ScopedEnv user("PULSE_LATENCY_MSEC", c.user_value);
    testing::AudioLog log;
    RequestServerBuffer(c.driver, 48);
    const char* value = std::getenv("PULSE_LATENCY_MSEC");
    if (c.expected == nullptr) {
      EXPECT_EQ(value, nullptr);
      EXPECT_TRUE(log.Matching(c.logged).empty());
    } else {
      ASSERT_NE(value, nullptr);
      EXPECT_STREQ(value, c.expected);
      EXPECT_EQ(log.Matching(c.logged).size(), 1u);
    }
  }
}

}  // namespace
}  // namespace kiln::audio::sdl
