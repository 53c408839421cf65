// The title screen: its timer, the skip, the hand-over to the main menu, its fade and
// the logo's layers.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/game_flow_state.h"
#include "game/display/quad_batch.h"
#include "game/display/stroke_font.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/menu.h"
#include "game/frontend/title_screen.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;

using TitleScreenTest = FrontEndTest;

// Frame step 0.25; the skip threshold is 2.0, the skip target 3.0, the end time 4.0.
TEST_F(TitleScreenTest, GivesWayToTheMainMenuOnceTheTimeIsUp) {
  // The time must exceed 4.0: frame 16 reaches exactly 4.0 and the title stays, frame 17 reaches
  // 4.25. A skip on frame 1 sets 3.0, and five more steps give 4.25 on frame 6. On frame 7 the
  // time is 1.75, still below the threshold, so 3.0 is set there and the menu opens on frame 12.
  struct Case {
    const char* name;
    int pressFrame;  // 0: no press
    uint16_t button;
    int menuFrame;
  } const cases[] = {
      {"no press: 17 x 0.25 passes 4.0", 0, 0, 17},
      {"A at once: 3.0, then five frames", 1, kPadA, 6},
      {"START just below the threshold (1.75)", 7, kPadStart, 12},
      {"A at the threshold (2.0) changes nothing", 8, kPadA, 17},
      {"A after the threshold changes nothing", 9, kPadA, 17},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Setup runs again for each case, so each one starts from a fresh title screen.
    FrontEndTest::SetUp();
    ASSERT_EQ(GetMenu().painter, &DrawTitleScreen);
    const GameFlowState& flow = GetGameFlowState();
    int menuFrame = 0;
    // Thirty frames run well past the latest hand-over at 17, so a second confirmation would be
    // noticed.
    for (int frame = 1; frame <= 30; ++frame) {
      // The button is down for a single frame and released on the next.
      pads_->pads[0].buttons = frame == c.pressFrame ? c.button : 0;
      ClearCalls();
      // Read before the frame runs, because the hand-over replaces the painter during it.
      const bool title = GetMenu().painter == &DrawTitleScreen;
      Frame();
      const bool opened = std::count(Calls().begin(), Calls().end(), "PlayPrimaryCue(0)") == 1;
      if (!title) {
        EXPECT_FALSE(opened) << "frame " << frame << ": the title confirms once";
        continue;
      }
      // The handler holds both fades at 0; the menu step then adds one step.
      EXPECT_EQ(flow.frontEndTimer, 0.25f) << "frame " << frame;
      EXPECT_EQ(Calls().back(), "SetStarFieldFade(0)") << "frame " << frame;
      if (opened) {
        // Zero means that no hand-over has been seen yet.
        EXPECT_EQ(menuFrame, 0);
        menuFrame = frame;
        EXPECT_THAT(Calls(),
                    ElementsAre("SetGameMusic(0)", "PlayPrimaryCue(0)", "SetStarFieldFade(0)"));
        EXPECT_EQ(GetMenuId(), kMenuMain);
        EXPECT_EQ(flow.attractOff, 0);
      } else {
        EXPECT_EQ(flow.attractOff, 1) << "frame " << frame;
      }
    }
    EXPECT_EQ(menuFrame, c.menuFrame);
  }
}

class TitleDrawingTest : public DrawingTest {
 protected:
  // First glyph's stroke x of the text whose glyphs start at vertex `first`, and the
  // distance to the second glyph.
  float GlyphX(int32_t glyph) const {
    // A glyph takes eight vertices, and glyphs are counted across all text in the batch: glyph 8
    // starts at vertex 64. Averaging the first two vertices gives the middle of the stroke.
    const Vertex2D* core = Vertices() + 8 * glyph;
    return (core[0].x + core[1].x) / 2;
  }
  float GlyphMidY(int32_t glyph) const {
    const Vertex2D* core = Vertices() + 8 * glyph;
    return (core[0].y + core[2].y) / 2;
  }
  // The first vertex stands for the whole glyph's colour.
  float Alpha(int32_t glyph) const { return Vertices()[8 * glyph].a; }
  float Red(int32_t glyph) const { return Vertices()[8 * glyph].r; }
};

// Test font: T 0.9 wide, A 1.0, Y 0.8, glyph spacing 0.5; A-T and A-Y are kerned pairs.
constexpr float kPlainTA = 0.9f + 0.5f;
// Unkerned distances in units of text scale, 1.4 for T then A and 1.5 for A then Y. Multiplied by
// the scale they give the expected spacing; a kerned pair must come out smaller.
constexpr float kPlainAY = 1.0f + 0.5f;

TEST_F(TitleDrawingTest, TitleScreenFadesOutBeforeItsEndTime) {
  // f = 2 x (4.0 - timer - 0.5): above 0 and below 1 it stays; from 1 up the cap (0.9375),
  // at 0 or below the floor (0.0625).
  struct Case {
    // At 3.0 the formula gives exactly 1, so the cap applies; at 3.25 it gives 0.5; at 3.5 it
    // gives 0 and at 3.75 it gives -0.5, both replaced by the floor.
    float timer;
    float fade;
  } const cases[] = {
      {0.0f, 0.9375f}, {3.0f, 0.9375f}, {3.25f, 0.5f}, {3.5f, 0.0625f}, {3.75f, 0.0625f}};
  const Colour text = TestFrontEndTuning().colours.text;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.timer);
    TitleTimer = c.timer;
    // Batch and draw list are emptied each round because the counts and vertex indexes below are
    // absolute.
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    system_->device->draws.clear();
    DrawTitleScreen();
    ASSERT_EQ(system_->device->draws.size(), 1u) << "the picture, drawn at once";
    const std::vector<Vertex2D>& image = system_->device->draws[0].vertices;
    ASSERT_EQ(image.size(), 4u);
    EXPECT_FLOAT_EQ(image[0].x, 100.0f);
    EXPECT_FLOAT_EQ(image[0].y, 50.0f);
    EXPECT_FLOAT_EQ(image[2].x, 164.0f);
    EXPECT_FLOAT_EQ(image[2].y, 114.0f);
    // The fade multiplies the colour channels as well as alpha.
    EXPECT_FLOAT_EQ(image[0].r, text.r * c.fade);
    EXPECT_FLOAT_EQ(image[0].a, text.a * c.fade);
    // The fixed line, strings 90 and 91: two glyphs each, in the same faded colour.
    ASSERT_EQ(VertexCount(), 3 * 2 * 8);
    for (int32_t glyph = 0; glyph < 6; ++glyph) {
      EXPECT_FLOAT_EQ(Alpha(glyph), text.a * c.fade) << glyph;
    }
  }
}

TEST_F(TitleDrawingTest, TitleScreenDrawsItsFixedLineWithoutKerning) {
  TitleTimer = 0.0f;
  DrawTitleScreen();
  ASSERT_EQ(VertexCount(), 48);
  // Expected distance 1.4 x 14 = 19.6; the kerned TA below must stay under 1.4 x 16 = 22.4.
  EXPECT_NEAR(GlyphX(1) - GlyphX(0), kPlainTA * 14.0f, 1e-3f) << "the fixed line, TitleTextScale";
  EXPECT_LT(GlyphX(3) - GlyphX(2), kPlainTA * 16.0f) << "string 90 (TA) is kerned";
  EXPECT_LT(GlyphX(5) - GlyphX(4), 0.8f * 16.0f + 0.5f * 16.0f) << "string 91 (YA) is kerned";
  EXPECT_FLOAT_EQ(GlyphMidY(0), 400.0f + 8.0f);
  EXPECT_FLOAT_EQ(GlyphMidY(2), 450.0f + 8.0f);
  EXPECT_FLOAT_EQ(GlyphMidY(4), 500.0f + 8.0f);
  // The kerning switch is shared by all text, so leaving it off would change whatever is drawn
  // next.
  EXPECT_FALSE(GetFontTuning().kerningOff) << "kerning is on again after the painter";
}

TEST_F(TitleDrawingTest, LogoIsFourOutlineCopiesTheFillAndAnUnkernedSecondLine) {
  const FrontEndTuning tuning = TestFrontEndTuning();
  // The front-end timer acts as the logo's fade, so each alpha below is half its tuned value.
  GetGameFlowState().frontEndTimer = 0.5f;
  DrawTitleLogo();
  ASSERT_EQ(VertexCount(), 6 * 2 * 8);
  const float fillX = GlyphX(8);
  const float fillY = GlyphMidY(8);
  const float dx[] = {-4.0f, 4.0f, 0.0f, 0.0f};
  const float dy[] = {0.0f, 0.0f, -4.0f, 4.0f};
  for (int32_t layer = 0; layer < 4; ++layer) {
    SCOPED_TRACE(layer);
    // Measured against the fill, so the check does not depend on where the text is placed
    // horizontally.
    EXPECT_FLOAT_EQ(GlyphX(2 * layer) - fillX, dx[layer]);
    EXPECT_FLOAT_EQ(GlyphMidY(2 * layer) - fillY, dy[layer]);
    EXPECT_FLOAT_EQ(Alpha(2 * layer), tuning.colours.logoOutline.a * 0.5f);
  }
  EXPECT_FLOAT_EQ(fillY, 120.0f + 32.0f);
  EXPECT_FLOAT_EQ(Alpha(8), tuning.colours.logoText.a * 0.5f);
  EXPECT_LT(GlyphX(9) - GlyphX(8), kPlainTA * 40.0f) << "the title text (AT) is kerned";
  EXPECT_NEAR(GlyphX(11) - GlyphX(10), kPlainAY * 12.0f, 1e-3f) << "the second line is not";
  EXPECT_FLOAT_EQ(Alpha(10), tuning.colours.logoSubtitle.a * 0.5f);
  EXPECT_FALSE(GetFontTuning().kerningOff);

  // Emptied so that the second drawing's glyphs are numbered from 0 again.
  QuadBatchEmpty(FrontEndBatch());
  QuadBatchBeginSlot(FrontEndBatch());
  GetGameFlowState().frontEndTimer = 0.0f;
  DrawTitleLogo();
  for (int32_t glyph = 0; glyph < 12; ++glyph) {
    EXPECT_EQ(Alpha(glyph), 0.0f) << "invisible while the front-end timer is 0";
    EXPECT_EQ(Red(glyph), 0.0f);
  }
}

}  // namespace
}  // namespace starvane::testing
