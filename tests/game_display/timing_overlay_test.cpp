// The debug timing overlay: a dark panel, then six lines of figures, on top of the frame;
// a format from data that does not take one number is refused.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/display/render_pass.h"
#include "game/display/timing_overlay.h"
#include "kiln/xex/xex_builder.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/test_font.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

class TimingOverlayTest : public DisplayFixture {};

TEST_F(TimingOverlayTest, DrawsThePanelThenTheLinesInScreenUnits) {
  InstallTestFont();
  SetTimingOverlayTuning(BindTimingOverlayTuning(TitleData(BuiltTitleImage())));
  ResetFrameState();
  DrawTimingOverlay({60.0, 16.6, 1.0, 2.0, 3.0, 4.0});
  const std::vector<RecordedDraw>& draws = device().draws;
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_EQ(BlendName(draws[0].draw.blend), "alpha");
  EXPECT_EQ(draws[0].draw.quad_count, 1u);
  EXPECT_EQ(draws[0].vertices[0].r, 0.0f) << "the panel is dark";
  EXPECT_EQ(BlendName(draws[1].draw.blend), "alpha-add");
  EXPECT_GT(draws[1].draw.quad_count, 6u * 2) << "six lines of strokes";
  // Both in screen constants: offset 0, scale 1 on the 1280 x 720 back buffer.
  for (const RecordedDraw& d : draws) {
    EXPECT_EQ(d.constants[0], 0.0f);
    EXPECT_FLOAT_EQ(d.constants[4], 1.0f);
  }
}

TEST(TimingOverlayTuning, AFormatThatTakesNoNumberIsRefused) {
  const TitleData built(BuiltTitleImage());
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x10000, 0x82020000);
  std::vector<std::string> formats = built.GetStrings("timing_overlay.formats");
  formats[2] = "{} AND {}";
  builder.AddStringArray("timing_overlay.formats", formats);
  for (const char* name :
       {"timing_overlay.panel", "timing_overlay.panel_uv", "timing_overlay.positions",
        "timing_overlay.scales", "timing_overlay.colours"}) {
    builder.AddF32Array(name, built.GetFloats(name));
  }
  builder.AddF32("timing_overlay.panel_alpha", built.GetFloat("timing_overlay.panel_alpha"));
  const std::vector<uint8_t> image = builder.Build();
  try {
    BindTimingOverlayTuning(TitleData(image));
    ADD_FAILURE() << "accepted";
  } catch (const TitleDataError& e) {
    EXPECT_THAT(e.what(), HasSubstr("timing_overlay.formats' line 2"));
  }
}

}  // namespace
}  // namespace starvane::testing
