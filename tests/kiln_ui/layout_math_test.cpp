// Where the picture lands in the window, and which frames become screenshots.
#include <gtest/gtest.h>

#include "kiln/gpu/letterbox.h"
#include "kiln/gpu/screenshot_schedule.h"

namespace kiln::gpu {
namespace {

TEST(LetterboxTest, FitsAndCentresThePicture) {
  struct Case {
    uint32_t window_width, window_height;
    PixelRect expected;
  };
  const Case cases[] = {
      {1280, 720, {0, 0, 1280, 720}},     // same size
      {1920, 1080, {0, 0, 1920, 1080}},   // same aspect, larger
      {1000, 1000, {0, 219, 1000, 562}},  // bars above and below
      {2000, 720, {360, 0, 1280, 720}},   // bars left and right
      {641, 360, {0, 0, 640, 360}},       // one odd pixel gives no bar
      {0, 720, {0, 0, 0, 0}},             // a window with no size
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.window_width << " x " << c.window_height);
    EXPECT_EQ(LetterboxRect(1280, 720, c.window_width, c.window_height), c.expected);
  }
}

TEST(ScreenshotScheduleTest, ReadsFramesAndPaths) {
  std::string error;
  auto schedule = ParseScreenshotSchedule("3:/tmp/a.png;10:b c.png;", &error);
  ASSERT_TRUE(schedule) << error;
  EXPECT_EQ(*schedule, (ScreenshotSchedule{{3, "/tmp/a.png"}, {10, "b c.png"}}));
  EXPECT_TRUE(ParseScreenshotSchedule("", &error)->empty());
}

TEST(ScreenshotScheduleTest, RefusesBadEntriesNamingThem) {
  for (const char* text : {"3", "x:a.png", "0:a.png", ":a.png", "3:", "-1:a.png", "2:a.png;2:b.png",
                           "1:a.png;7z:b.png"}) {
    SCOPED_TRACE(text);
    std::string error;
    EXPECT_FALSE(ParseScreenshotSchedule(text, &error));
    EXPECT_NE(error.find("kiln_screenshot: bad entry"), std::string::npos) << error;
  }
}

}  // namespace
}  // namespace kiln::gpu
