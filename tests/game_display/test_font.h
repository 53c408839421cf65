// A small font with round numbers for the text tests: a few capitals, two accented
// letters, a division sign, digits 0 to 9 and the group separator, each glyph one
// vertical stroke at its left edge.
#pragma once

#include "game/display/stroke_font.h"

namespace starvane::testing {

FontTuning TestFontTuning();
std::vector<GlyphStrokes> TestGlyphs();
void InstallTestFont();

// Glyph widths of the test font.
constexpr float kWidthSpace = 0.4f;
constexpr float kWidthA = 1.0f;
constexpr float kWidthB = 1.2f;
constexpr float kWidthDigit = 0.5f;

}  // namespace starvane::testing
