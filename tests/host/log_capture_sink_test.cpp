/*
 * Feeds messages straight into a capture sink, with no logger between, and checks through its
 * snapshot which entries remain and how their text is stored.
 */
#include <gtest/gtest.h>

#include "host/log_capture_sink.h"

namespace kiln {
namespace {

void Log(const std::shared_ptr<LogCaptureSink>& sink, spdlog::level::level_enum level,
         const std::string& text) {
  // The message only views the text, so it must be logged while the caller's string is alive.
  spdlog::details::log_msg message("core", level, text);
  sink->log(message);
}

std::shared_ptr<LogCaptureSink> MakeSink() {
  auto sink = std::make_shared<LogCaptureSink>();
  sink->set_pattern("%v");
  return sink;
}

TEST(LogCaptureSink, KeepsTheNewest2048InArrivalOrder) {
  auto sink = MakeSink();
  // One message too many: "message 0" drops out and "message 1" becomes the oldest, while the
  // total still counts all 2049.
  for (int i = 0; i < 2049; ++i) {
    Log(sink, spdlog::level::info, "message " + std::to_string(i));
  }
  auto entries = sink->Snapshot();
  ASSERT_EQ(entries.size(), 2048u);
  EXPECT_EQ(sink->total(), 2049u);
  EXPECT_EQ(entries.front().message, "message 1");
  EXPECT_EQ(entries.back().message, "message 2048");
  EXPECT_EQ(entries.back().logger, "core");
}

// A text of nothing but breaks still makes an entry, an empty one.
TEST(LogCaptureSink, DropsTrailingLineBreaks) {
  struct Case {
    const char* text;
    const char* stored;
  } cases[] = {
      {"two breaks\r\n\r\n", "two breaks"},
      {"\n\r\n", ""},
      {"inner\nbreak", "inner\nbreak"},
  };
  for (const Case& c : cases) {
    auto sink = MakeSink();
    Log(sink, spdlog::level::warn, c.text);
    auto entries = sink->Snapshot();
    ASSERT_EQ(entries.size(), 1u);
    EXPECT_EQ(entries[0].message, c.stored);
    EXPECT_EQ(entries[0].level, spdlog::level::warn);
  }
}

}  // namespace
}  // namespace kiln
