/*
 * Builds a small stroke font by hand and installs it, so that tests can work out widths and
 * positions on paper; the glyphs and the tuning are made afresh on each install, which also undoes
 * a changed kerning switch.
 */
#include "tests/game_display/test_font.h"

namespace starvane::testing {

FontTuning TestFontTuning() {
  FontTuning t;
  t.half = 0.5f;
  t.smallCapScale = 0.6f;
  t.smallCapShift = 0.2f;
  t.smallCapSpacing = 0.25f;
  t.kernWideA = 0.1f;
  t.kernAT = 0.2f;
  t.kernAY = 0.3f;
  // Lies between the -1 that fills unused stroke slots and the 0 where real strokes start.
  t.endMarker = -0.5f;
  t.uvLow = 0.3f;
  t.uvHigh = 0.7f;
  t.glowColourScale = 0.8f;
  t.frontEndCoreHalfWidth = 1.5f;
  t.kerningOff = false;
  return t;
}

std::vector<GlyphStrokes> TestGlyphs() {
  struct Record {
    uint32_t code;
    float width;
  };
  std::vector<Record> records = {{' ', kWidthSpace}, {'A', kWidthA}, {'B', kWidthB}, {'L', 0.7f},
                                 {'T', 0.9f},        {'V', 1.1f},    {'W', 1.5f},    {'Y', 0.8f},
                                 {0xC9, 1.3f},       {0x8C, 1.6f},   {0xF7, 0.6f},   {0x0B, 0.3f}};
  for (uint32_t digit = '0'; digit <= '9'; ++digit) {
    records.push_back({digit, kWidthDigit});
  }
  // The code word's upper bits are cleared when the font is built.
  records[1].code |= 0xABCD00u;
  std::vector<GlyphStrokes> glyphs;
  for (const Record& r : records) {
    GlyphStrokes g;
    g.code = r.code;
    g.width = r.width;
    g.strokes[0] = {0.0f, 0.0f, 0.0f, 1.0f};
    // The filler's x of -1 is below endMarker, which leaves each glyph with one stroke.
    for (int i = 1; i < kGlyphStrokeSlots; ++i) {
      g.strokes[i] = {-1.0f, 0.0f, -1.0f, 0.0f};
    }
    glyphs.push_back(g);
  }
  return glyphs;
}

void InstallTestFont() {
  InitFont(TestGlyphs(), TestFontTuning());
}

}  // namespace starvane::testing
