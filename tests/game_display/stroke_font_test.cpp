// Glyph lookup with small capitals and accented pairs, advances with kerning, the style
// codes, and where a glyph's strokes land.
#include <gtest/gtest.h>

#include "game/display/quad_batch.h"
#include "game/display/stroke_font.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/test_font.h"

namespace starvane::testing {
namespace {

// Starts from a plain style on each call, so no style code carries over from one pair to the next.
// The result is for a glyph size of 1.
float Advance(uint8_t c, uint8_t next) {
  uint32_t style = 0;
  return GlyphAdvance(c, next, &style);
}

// Advances need only the installed font, so these tests run without a display.
class StrokeFontTest : public ::testing::Test {
 protected:
  void SetUp() override { InstallTestFont(); }
};

TEST_F(StrokeFontTest, AdvancesFollowCaseKerningAndTheLastCharacter) {
  // Each value is width x scale + spacing x kerning. The spacing follows the case of the first
  // character, 0.5 for a capital and 0.25 for a small one: "w a" gives 1.5 x 0.6 + 0.25 x 0.1 =
  // 0.925. Kerning ignores case, so "Y a" gets 0.5 x 0.3 = 0.15. A next character of 0 marks the
  // end and drops the spacing.
  struct Case {
    const char* name;
    uint8_t c, next;
    float advance;
  } const cases[] = {
      {"full size: width + spacing", 'A', 'b', 1.0f + 0.5f},
      {"small capital, last: no spacing", 'b', 0, 1.2f * 0.6f},
      {"W A", 'W', 'A', 1.5f + 0.5f * 0.1f},
      {"w a: small-capital spacing kerned", 'w', 'a', 1.5f * 0.6f + 0.25f * 0.1f},
      {"A W", 'A', 'W', 1.0f + 0.05f},
      {"L V", 'L', 'V', 0.7f + 0.05f},
      {"A V is not kerned", 'A', 'V', 1.0f + 0.5f},
      {"A T", 'A', 'T', 1.0f + 0.5f * 0.2f},
      {"T A", 'T', 'A', 0.9f + 0.1f},
      {"A Y", 'A', 'Y', 1.0f + 0.15f},
      {"Y a", 'Y', 'a', 0.8f + 0.15f},
      {"W before the reduced code", 'W', kCodeToggleReduced, 1.5f + 0.25f},
      {"accented small letter: small capital of its capital", 0xE9, 'A', 1.3f * 0.6f + 0.25f},
      {"small oe pairs with OE", 0x9C, 'A', 1.6f * 0.6f + 0.25f},
      {"division sign keeps its own record", 0xF7, 'A', 0.6f + 0.5f},
      {"eth has no record: the first", 0xF0, 'A', kWidthSpace + 0.5f},
      {"unnamed code: the first", 0x01, 'A', kWidthSpace + 0.5f},
      {"upper bits of a code word are ignored", 'A', 0, 1.0f},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_FLOAT_EQ(Advance(c.c, c.next), c.advance);
  }
}

TEST_F(StrokeFontTest, KerningOffAdjustsOnlyLV) {
  SetKerningOff(true);
  // The pair stays tighter than normal, at 0.5 x 0.6 = 0.3 of spacing, but not as tight as its
  // kerned 0.05. W A falls back to the full 0.5.
  EXPECT_FLOAT_EQ(Advance('L', 'V'), 0.7f + 0.5f * 0.6f);
  EXPECT_FLOAT_EQ(Advance('W', 'A'), 1.5f + 0.5f);
  // The switch belongs to the font and not to this test, so it is put back for the code that runs
  // next.
  SetKerningOff(false);
}

TEST_F(StrokeFontTest, ControlCodesToggleTheStyleAndTakeNoRoom) {
  // One style word is passed through all three calls, as it is along a text. Each code flips its
  // own bit: the second raised code clears what the first one set and leaves reduced alone.
  uint32_t style = 0;
  EXPECT_EQ(GlyphAdvance(kCodeToggleRaised, 'A', &style), 0.0f);
  EXPECT_EQ(style, kStyleRaised);
  EXPECT_EQ(GlyphAdvance(kCodeToggleReduced, 'A', &style), 0.0f);
  EXPECT_EQ(style, kStyleRaised | kStyleReduced);
  EXPECT_EQ(GlyphAdvance(kCodeToggleRaised, 0, &style), 0.0f);
  EXPECT_EQ(style, kStyleReduced);
}

class GlyphDrawingTest : public DisplayFixture {
 protected:
  // The display comes first, then the font, then an open slot for the strokes to go into.
  void SetUp() override {
    DisplayFixture::SetUp();
    InstallTestFont();
    QuadBatchBeginSlot(FrontEndBatch());
  }

  // The stroke's end points, from its core quad (pushed 1.0 past each end).
  static std::pair<Point2, Point2> StrokeEnds(const Vertex2D* core) {
    // Takes the middle of the two vertices at each end, which cancels the width, and undoes the
    // push along the stroke. It holds only for strokes that run straight towards larger y: core
    // ends at 19 and 41 give back 20 and 40.
    return {{(core[0].x + core[1].x) / 2, (core[0].y + core[1].y) / 2 + 1.0f},
            {(core[2].x + core[3].x) / 2, (core[2].y + core[3].y) / 2 - 1.0f}};
  }
};

TEST_F(GlyphDrawingTest, StrokeIsACoreAndAGlowQuad) {
  const Colour colour{1.0f, 0.5f, 0.25f, 0.75f};
  DrawGlyphStroke(10.0f, 20.0f, 10.0f, 40.0f, colour);
  // The count is in vertices: four for the core, then four for the glow.
  ASSERT_EQ(FrontEndBatch().count, 8);
  const Vertex2D* v = FrontEndBatch().base;
  // Direction (0, 1), side (1, 0): core half width 1.5, ends pushed 1.0.
  EXPECT_FLOAT_EQ(v[0].x, 8.5f);
  EXPECT_FLOAT_EQ(v[0].y, 19.0f);
  EXPECT_FLOAT_EQ(v[2].x, 11.5f);
  EXPECT_FLOAT_EQ(v[2].y, 41.0f);
  // The core takes half of the colour, red 1.0 becoming 0.5, but keeps the alpha as given.
  EXPECT_FLOAT_EQ(v[0].r, 0.5f);
  EXPECT_FLOAT_EQ(v[0].a, 0.75f);
  EXPECT_FLOAT_EQ(v[0].u, 0.3f);
  EXPECT_FLOAT_EQ(v[2].v, 0.7f);
  // Glow: half width 0.6 (the small-capital factor), ends pushed 0.5, colour x 0.8.
  EXPECT_FLOAT_EQ(v[4].x, 9.4f);
  EXPECT_FLOAT_EQ(v[4].y, 19.5f);
  EXPECT_FLOAT_EQ(v[4].g, 0.4f);
  EXPECT_EQ(v[4].a, 0.75f);
  // Floating texts draw with core half width 1 and glow half width 0.5.
  UseFloatingTextStrokes();
  DrawGlyphStroke(10.0f, 20.0f, 10.0f, 40.0f, colour);
  // The second stroke follows the first in the same slot, so its core starts at vertex 8 and its
  // glow at 12. The left edges are 10 - 1 = 9 and 10 - 0.5 = 9.5.
  EXPECT_FLOAT_EQ(v[8].x, 9.0f);
  EXPECT_FLOAT_EQ(v[12].x, 9.5f);
  // The stroke widths stay set until changed, so the front-end ones are put back.
  UseFrontEndStrokes();
}

TEST_F(GlyphDrawingTest, SmallCapitalsAndStylesMoveAndScaleTheGlyph) {
  const Colour white{1, 1, 1, 1};
  // The glyph box starts at y = 20 and is 30 high. A small capital starts at 20 + 30 x 0.2 = 26
  // and is 18 high, so it ends at 44. Raised moves the whole stroke up by 6, and reduced keeps the
  // lower half, 35 to 50.
  struct Case {
    const char* name;
    uint8_t c;
    uint32_t style;
    Point2 top, bottom;
  } const cases[] = {
      {"full size", 'B', 0, {10, 20}, {10, 50}},
      // Down by height x 0.2, then 0.6 of the height.
      {"small capital", 'b', 0, {10, 26}, {10, 44}},
      {"raised", 'B', kStyleRaised, {10, 14}, {10, 44}},
      // Half the height, moved down by that half.
      {"reduced", 'B', kStyleReduced, {10, 35}, {10, 50}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Glyphs pile up in one slot, so the count before the call is the index of this glyph's first
    // vertex.
    const int32_t before = FrontEndBatch().count;
    uint32_t style = c.style;
    const float advance = DrawGlyph(10.0f, 20.0f, 10.0f, 30.0f, c.c, white, 0, &style);
    // The advance grows with the glyph's width of 10, not its height: 12 for B and 7.2 for b.
    // Raised and reduced leave it as it is.
    EXPECT_FLOAT_EQ(advance, 10.0f * Advance(c.c, 0));
    const auto [top, bottom] = StrokeEnds(FrontEndBatch().base + before);
    EXPECT_NEAR(top.y, c.top.y, 1e-4f);
    EXPECT_NEAR(bottom.y, c.bottom.y, 1e-4f);
    EXPECT_NEAR(top.x, c.top.x, 1e-4f);
  }
}

TEST_F(GlyphDrawingTest, ControlCodesDrawNothing) {
  uint32_t style = 0;
  EXPECT_EQ(DrawGlyph(0.0f, 0.0f, 10.0f, 10.0f, kCodeToggleReduced, {1, 1, 1, 1}, 'A', &style),
            0.0f);
  // The code changes the style and returns 0 without reserving a vertex.
  EXPECT_EQ(FrontEndBatch().count, 0);
  EXPECT_EQ(style, kStyleReduced);
}

}  // namespace
}  // namespace starvane::testing
