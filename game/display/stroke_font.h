// The stroke font: every glyph is a short list of straight strokes, each drawn as a core
// quad and a glow quad into the front-end batch. Characters are single-byte font codes
// (the upper half laid out for accented letters as in Windows-1252); lower-case letters
// and lower-case accented letters are drawn as small capitals of their capitals.
//
// A text's style word changes as it is drawn: code 4 toggles kStyleRaised, code 7
// toggles kStyleReduced; both take no room and draw nothing.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/core/title_data.h"

namespace starvane {

constexpr int32_t kGlyphCount = 102;
constexpr int32_t kGlyphStrokeSlots = 12;  // the last stroke is followed by an end marker
constexpr uint8_t kCodeToggleRaised = 4;
constexpr uint8_t kCodeToggleReduced = 7;
constexpr uint32_t kStyleRaised = 0x01;
constexpr uint32_t kStyleReduced = 0x02;

struct GlyphStroke {
  float x0, y0, x1, y1;  // x as fractions of the glyph's width, y of the line height
};

struct GlyphStrokes {
  uint32_t code = 0;
  float width = 0.0f;  // in units of the text size
  std::array<GlyphStroke, kGlyphStrokeSlots> strokes{};
};

struct FontTuning {
  float half = 0.5f;  // spacing after a full-size glyph, reduced-height factor, core colour
                      // factor, core glow's end push, and the share of a width that centres
  float smallCapScale = 0.0f;
  float smallCapShift = 0.0f;  // y shift of a small capital (+) and of a raised glyph (-)
  float smallCapSpacing = 0.0f;
  float kernWideA = 0.0f;  // W A, A W, L V
  float kernAT = 0.0f;     // A T, T A
  float kernAY = 0.0f;     // A Y, Y A
  float endMarker = 0.0f;  // a stroke slot whose x0 is below this ends the list
  float uvLow = 0.0f;
  float uvHigh = 1.0f;
  float glowColourScale = 0.0f;
  float frontEndCoreHalfWidth = 0.0f;  // the glow's half width is smallCapScale
  bool kerningOff = false;
};
FontTuning BindFontTuning(const TitleData& data);

// The glyph records font.glyph.0 .. font.glyph.101: code, width, strokes (x0 y0 x1 y1
// ...), and optionally base, the code of an earlier glyph whose strokes come first.
std::vector<GlyphStrokes> BindGlyphs(const TitleData& data, const FontTuning& tuning);

// Builds the character tables from the records (a later record with the same code
// replaces an earlier one) and sets the front-end stroke widths.
void InitFont(const std::vector<GlyphStrokes>& glyphs, const FontTuning& tuning);
const FontTuning& GetFontTuning();

// The front end's title painter draws some lines with kerning off.
void SetKerningOff(bool off);

// The advance of `c` before `next` (0 after the last character) in units of the text
// size; toggles the style word for the control codes.
float GlyphAdvance(uint8_t c, uint8_t next, uint32_t* style);

// Draws `c` with its glyph box at (x, y) and returns its advance times `size`.
float DrawGlyph(float x, float y, float size, float height, uint8_t c, const Colour& colour,
                uint8_t next, uint32_t* style);

// The two quads of one stroke, in screen units; a stroke of zero length draws nothing.
void DrawGlyphStroke(float x0, float y0, float x1, float y1, const Colour& colour);

// Floating texts draw with their own stroke widths; these switch between the two sets.
void UseFloatingTextStrokes();
void UseFrontEndStrokes();

}  // namespace starvane
