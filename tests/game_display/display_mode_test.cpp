// The display-mode table, the frame step and the presentation block.
#include <gtest/gtest.h>

#include "game/display/display_mode.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

// Each row pairs a video mode with the whole mode it must give, and the rows differ in few inputs
// so that each rule shows. A narrow picture with the high definition flag still gets 1280 x 720
// and the wide flag, while its 50 Hz carries through to a step of 1/50. In standard definition, 50
// Hz counts only together with 3 as the last input: with 2 there, the same 50 Hz gives 480 lines
// and a step of 1/60.
TEST(DisplayMode, FollowsTheVideoMode) {
  const DisplayModeTuning t = TestModeTuning();
  struct Case {
    const char* name;
    VideoModeInfo video;
    DisplayMode mode;
    float frameStep;
  } const cases[] = {
      {"high definition", {true, true, 60.0f, 1}, {1280, 720, 1, 1, 2, 60, 1}, 1 / 60.0f},
      {"high definition ignores wide and 50 Hz",
       {false, true, 50.0f, 3},
       {1280, 720, 1, 1, 2, 50, 1},
       1 / 50.0f},
      {"wide, fifty", {true, false, 50.0f, 3}, {640, 576, 0.5f, 0.8f, 4, 50, 1}, 1 / 50.0f},
      {"wide, sixty", {true, false, 60.0f, 1}, {640, 480, 0.5f, 0.75f, 4, 60, 1}, 1 / 60.0f},
      {"narrow, fifty", {false, false, 50.0f, 3}, {640, 576, 0.45f, 0.55f, 4, 50, 0}, 1 / 50.0f},
      {"narrow, sixty: one scale both ways",
       {false, false, 60.0f, 1},
       {640, 480, 0.45f, 0.45f, 4, 60, 0},
       1 / 60.0f},
      {"50 Hz on another standard runs at 60",
       {true, false, 50.0f, 2},
       {640, 480, 0.5f, 0.75f, 4, 60, 1},
       1 / 60.0f},
      {"50.9 Hz counts as 50",
       {true, false, 50.9f, 3},
       {640, 576, 0.5f, 0.8f, 4, 50, 1},
       1 / 50.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const DisplaySetup s = ChooseDisplayMode(c.video, t);
    // Sizes and scales must match to the last bit; the step is allowed the few units of rounding
    // that EXPECT_FLOAT_EQ grants.
    EXPECT_EQ(s.mode.width, c.mode.width);
    EXPECT_EQ(s.mode.height, c.mode.height);
    EXPECT_EQ(s.mode.viewScaleX, c.mode.viewScaleX);
    EXPECT_EQ(s.mode.viewScaleY, c.mode.viewScaleY);
    EXPECT_EQ(s.mode.sampleCount, c.mode.sampleCount);
    EXPECT_EQ(s.mode.refreshRate, c.mode.refreshRate);
    EXPECT_EQ(s.mode.wideScreen, c.mode.wideScreen);
    EXPECT_FLOAT_EQ(s.frameStep, c.frameStep);
  }
}

TEST(DisplayMode, PresentationBlockHoldsSizeFormatAndSamples) {
  for (int32_t samples : {2, 4}) {
    DisplayMode mode;
    // The fraction shows that the size is cut, not rounded: 1279.9 must come out as 1279.
    mode.width = 1279.9f;
    mode.height = 720.0f;
    mode.sampleCount = samples;
    const console::gfx::PresentParameters p = BuildPresentParameters(mode);
    // Reading the block as 32 plain words also checks the fields not named here, since every index
    // outside the switch must hold zero.
    const auto* words = reinterpret_cast<const uint32_t*>(&p);
    for (int i = 0; i < 32; ++i) {
      SCOPED_TRACE(i);
      uint32_t expected = 0;
      switch (i) {
        case 0:
          expected = 1279;
          break;
        case 1:
          expected = 720;
          break;
        case 2:
          expected = console::gfx::kFormatArgb8;
          break;
        case 3:
          expected = 2;
          break;
        case 4:
          // 2 samples give 1 and 4 samples give 2.
          expected = uint32_t(samples / 2);
          break;
        case 13:
          expected = 1;
          break;
      }
      EXPECT_EQ(words[i], expected);
    }
  }
}

}  // namespace
}  // namespace starvane::testing
