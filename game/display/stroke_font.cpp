/*
 * Holds the font in one file-wide record: the glyphs, two tables indexed by character code, and
 * the current stroke widths. BindGlyphs checks and completes the glyph records, and InitFont
 * builds the tables from them, which must happen before any text is measured or drawn. DrawGlyph
 * then places a glyph's strokes and passes each to DrawGlyphStroke, which writes the quads.
 * GlyphAdvance serves both measuring and drawing, so the two agree on widths and style changes.
 */
#include "game/display/stroke_font.h"

#include <cmath>

#include <fmt/format.h>

#include "game/display/quad_batch.h"
#include "game/display/quad_geometry.h"

namespace starvane {
namespace {

struct Font {
  std::array<GlyphStrokes, kGlyphCount> glyphs{};
  // Maps a character code to a place in glyphs. A code without a glyph keeps 0 and so is drawn as
  // the first record.
  std::array<uint8_t, 256> glyphIndex{};
  // 0 marks a code that is drawn as a small capital.
  std::array<uint8_t, 256> fullHeight{};
  FontTuning tuning;
  float coreHalfWidth = 0.0f;
  float glowHalfWidth = 0.0f;
};

Font g_font;

// Accented capitals drawn as small capitals for their lower-case codes (code + 0x20);
// the ligature OE pairs with its own lower-case code.
constexpr struct {
  // Both ends are inclusive. The gaps skip 0xD0 and 0xD7; in Windows-1252, 0xD7 and 0xF7 are the
  // multiplication and division signs, not two cases of a letter.
  uint8_t first, last;
} kAccentedCapitals[] = {{0xC0, 0xCF}, {0xD1, 0xD6}, {0xD8, 0xDC}};
constexpr uint8_t kCapitalOE = 0x8C;
constexpr uint8_t kSmallOE = 0x9C;

bool IsLower(uint8_t c) {
  return c >= 'a' && c <= 'z';
}

uint8_t Upper(uint8_t c) {
  return IsLower(c) ? static_cast<uint8_t>(c - 0x20) : c;
}

// Copies the capital's index as it stands, so the capital must already be in the table.
void ShareGlyph(uint8_t small, uint8_t capital) {
  g_font.glyphIndex[small] = g_font.glyphIndex[capital];
  g_font.fullHeight[small] = 0;
}

const GlyphStrokes& GlyphOf(uint8_t c) {
  return g_font.glyphs[g_font.glyphIndex[c]];
}

bool IsPair(uint8_t c, uint8_t next, char a, char b) {
  return c == static_cast<uint8_t>(a) && next == static_cast<uint8_t>(b);
}

// Scales the gap after c, never the glyph's width. GlyphAdvance passes both codes through Upper
// first, so the pair "aw" is kerned like "AW".
float KernedSpacing(uint8_t c, uint8_t next, float spacing) {
  const FontTuning& k = g_font.tuning;
  if (k.kerningOff) {
    return IsPair(c, next, 'L', 'V') ? spacing * k.smallCapScale : spacing;
  }
  if (IsPair(c, next, 'W', 'A') || IsPair(c, next, 'A', 'W') || IsPair(c, next, 'L', 'V')) {
    return spacing * k.kernWideA;
  }
  if (IsPair(c, next, 'A', 'T') || IsPair(c, next, 'T', 'A')) {
    return spacing * k.kernAT;
  }
  if (IsPair(c, next, 'A', 'Y') || IsPair(c, next, 'Y', 'A')) {
    return spacing * k.kernAY;
  }
  // The toggle code takes no room itself, so the gap before the reduced text has to be changed
  // here, on the W.
  if (c == 'W' && next == kCodeToggleReduced) {
    return spacing * k.half;
  }
  return spacing;
}

[[noreturn]] void GlyphError(int32_t record, const std::string& what) {
  throw TitleDataError(fmt::format("title data entry 'font.glyph.{}': {}", record, what));
}

}  // namespace

FontTuning BindFontTuning(const TitleData& data) {
  FontTuning t;
  t.half = data.GetFloat("font.half");
  t.smallCapScale = data.GetFloat("font.small_cap_scale");
  t.smallCapShift = data.GetFloat("font.small_cap_shift");
  t.smallCapSpacing = data.GetFloat("font.small_cap_spacing");
  t.kernWideA = data.GetFloat("font.kern_wa");
  t.kernAT = data.GetFloat("font.kern_at");
  t.kernAY = data.GetFloat("font.kern_ay");
  t.endMarker = data.GetFloat("font.end_marker");
  t.uvLow = data.GetFloat("lines.uv_low");
  t.uvHigh = data.GetFloat("lines.uv_high");
  t.glowColourScale = data.GetFloat("font.glow_colour_scale");
  t.frontEndCoreHalfWidth = data.GetFloat("font.front_end_core_half_width");
  t.kerningOff = data.GetInt("font.kerning_off") != 0;
  return t;
}

std::vector<GlyphStrokes> BindGlyphs(const TitleData& data, const FontTuning& tuning) {
  const int32_t count = data.GetInt("font.glyph.count");
  if (count != kGlyphCount) {
    throw TitleDataError(
        fmt::format("title data entry 'font.glyph' holds {} glyphs, not {}", count, kGlyphCount));
  }
  std::vector<GlyphStrokes> glyphs(kGlyphCount);
  for (int32_t i = 0; i < kGlyphCount; ++i) {
    const std::string name = fmt::format("font.glyph.{}.", i);
    GlyphStrokes& glyph = glyphs[i];
    const int32_t code = data.GetInt(name + "code");
    if (code < 0 || code > 255) {
      GlyphError(i, fmt::format("code {} is not a single-byte character", code));
    }
    glyph.code = static_cast<uint32_t>(code);
    glyph.width = data.GetFloat(name + "width");
    // Written as a negated test so that NaN is rejected too.
    if (!(glyph.width > 0.0f)) {
      GlyphError(i, "the width must be positive");
    }
    std::vector<GlyphStroke> strokes;
    if (data.Has(name + "base")) {
      const int32_t base = data.GetInt(name + "base");
      int32_t found = -1;
      // The search runs on after a match, so with repeated codes the latest earlier record wins,
      // just as it does in InitFont.
      for (int32_t j = 0; j < i; ++j) {
        if (static_cast<int32_t>(glyphs[j].code) == base) {
          found = j;
        }
      }
      if (found < 0) {
        GlyphError(i, fmt::format("base {} names no earlier glyph", base));
      }
      // The base record is already complete, including strokes from its own base, so bases can be
      // chained.
      for (const GlyphStroke& s : glyphs[found].strokes) {
        if (s.x0 < tuning.endMarker) {
          break;
        }
        strokes.push_back(s);
      }
    }
    const std::vector<float> own =
        data.Has(name + "strokes") ? data.GetFloats(name + "strokes") : std::vector<float>{};
    if (own.size() % 4 != 0) {
      GlyphError(i, "strokes must come as x0 y0 x1 y1");
    }
    for (size_t k = 0; k < own.size(); k += 4) {
      strokes.push_back({own[k], own[k + 1], own[k + 2], own[k + 3]});
    }
    // At least one slot must stay free for the end marker: of 12 slots, 11 can hold strokes.
    if (strokes.size() >= kGlyphStrokeSlots) {
      GlyphError(i, fmt::format("{} strokes; a glyph holds at most {}", strokes.size(),
                                kGlyphStrokeSlots - 1));
    }
    for (size_t k = 0; k < strokes.size(); ++k) {
      const GlyphStroke& s = strokes[k];
      // Such a stroke would be taken for the end of the list, and it and all strokes after it
      // would go undrawn.
      if (s.x0 < tuning.endMarker) {
        GlyphError(i, fmt::format("stroke {} starts left of the end marker", k));
      }
      if (s.x0 == s.x1 && s.y0 == s.y1) {
        GlyphError(i, fmt::format("stroke {} has no length", k));
      }
      glyph.strokes[k] = s;
    }
    // One below the marker, because readers test for strictly less; a slot equal to the marker
    // would count as a stroke.
    const float end = tuning.endMarker - 1.0f;
    for (size_t k = strokes.size(); k < kGlyphStrokeSlots; ++k) {
      glyph.strokes[k] = {end, 0.0f, end, 0.0f};
    }
  }
  return glyphs;
}

void InitFont(const std::vector<GlyphStrokes>& glyphs, const FontTuning& tuning) {
  Font& f = g_font;
  f.tuning = tuning;
  f.fullHeight.fill(1);
  f.glyphIndex.fill(0);
  for (int32_t i = 0; i < kGlyphCount && i < static_cast<int32_t>(glyphs.size()); ++i) {
    f.glyphs[i] = glyphs[i];
    const auto c = static_cast<uint8_t>(glyphs[i].code & 0xFF);
    f.glyphs[i].code = c;
    f.glyphIndex[c] = static_cast<uint8_t>(i);
    // A capital also claims its lower-case code: 'A' at 0x41 fills 0x61 as well, marked as a small
    // capital.
    if (c >= 'A' && c <= 'Z') {
      f.glyphIndex[c + 0x20] = static_cast<uint8_t>(i);
      f.fullHeight[c + 0x20] = 0;
    }
  }
  // Runs after all records are in, because ShareGlyph copies the capitals' final indices.
  for (const auto& range : kAccentedCapitals) {
    for (int capital = range.first; capital <= range.last; ++capital) {
      ShareGlyph(static_cast<uint8_t>(capital + 0x20), static_cast<uint8_t>(capital));
    }
  }
  ShareGlyph(kSmallOE, kCapitalOE);
  // Reads the tuning stored above, so it cannot come before that assignment.
  UseFrontEndStrokes();
}

const FontTuning& GetFontTuning() {
  return g_font.tuning;
}

// Stays in force until changed and affects measuring as well as drawing, so a text must be
// measured and drawn under the same setting.
void SetKerningOff(bool off) {
  g_font.tuning.kerningOff = off;
}

float GlyphAdvance(uint8_t c, uint8_t next, uint32_t* style) {
  if (c == kCodeToggleRaised) {
    *style ^= kStyleRaised;
    return 0.0f;
  }
  if (c == kCodeToggleReduced) {
    *style ^= kStyleReduced;
    return 0.0f;
  }
  const FontTuning& k = g_font.tuning;
  float scale = 1.0f;
  float spacing = k.half;
  if (IsLower(c) || g_font.fullHeight[c] == 0) {
    c = Upper(c);
    scale = k.smallCapScale;
    spacing = k.smallCapSpacing;
  }
  // The gap depends on the size of c, not on that of the next glyph.
  spacing = KernedSpacing(c, Upper(next), spacing);
  // The last glyph gets no gap, so centred and right-aligned texts end at the glyph's edge. With
  // width 2 and half 0.5, a full-size glyph advances 2.5 before an unkerned neighbour and 2 at the
  // end.
  if (next == 0) {
    spacing = 0.0f;
  }
  return std::fma(GlyphOf(c).width, scale, spacing);
}

float DrawGlyph(float x, float y, float size, float height, uint8_t c, const Colour& colour,
                uint8_t next, uint32_t* style) {
  const FontTuning& k = g_font.tuning;
  const GlyphStrokes& glyph = GlyphOf(c);
  float xs = glyph.width * size;
  // Called before the style is tested, because it is what flips the style bits for the control
  // codes.
  const float advance = GlyphAdvance(c, next, style);
  if (c == kCodeToggleRaised || c == kCodeToggleReduced) {
    return advance * size;
  }
  if (*style & kStyleRaised) {
    y = y - height * k.smallCapShift;
  }
  if (*style & kStyleReduced) {
    // Halving the height and then moving y by the new height keeps y + height in place: y 10 and
    // height 20 become 20 and 10, both ending at 30. Widths are not reduced.
    height = height * k.half;
    y = y + height;
  }
  if (IsLower(c) || g_font.fullHeight[c] == 0) {
    // The shift uses the height before the small-capital scale; swapping these two lines would
    // scale the shift as well.
    y = y + height * k.smallCapShift;
    height = height * k.smallCapScale;
    // GlyphAdvance has already applied this scale to the advance, so the strokes must follow it to
    // fill their room.
    xs = xs * k.smallCapScale;
  }
  for (const GlyphStroke& s : glyph.strokes) {
    if (s.x0 < k.endMarker) {
      break;
    }
    DrawGlyphStroke(std::fma(s.x0, xs, x), std::fma(s.y0, height, y), std::fma(s.x1, xs, x),
                    std::fma(s.y1, height, y), colour);
  }
  return advance * size;
}

void DrawGlyphStroke(float x0, float y0, float x1, float y1, const Colour& colour) {
  const Point2 p0{x0, y0};
  const Point2 p1{x1, y1};
  const std::optional<Point2> axis = SegmentDirection(p0, p1);
  if (!axis) {
    return;
  }
  const FontTuning& k = g_font.tuning;
  const QuadUv uv = LineUv(k.uvLow, k.uvHigh);
  Vertex2D* v = QuadBatchReserve(FrontEndBatch(), 8);
  // The core takes the first four vertices and the glow the next four. Only red, green and blue
  // are scaled; alpha passes unchanged.
  WriteSegmentQuad(v, p0, p1, *axis, g_font.coreHalfWidth, 1.0f, uv,
                   {colour.r * k.half, colour.g * k.half, colour.b * k.half, colour.a});
  const float g = k.glowColourScale;
  WriteSegmentQuad(v + 4, p0, p1, *axis, g_font.glowHalfWidth, k.half, uv,
                   {colour.r * g, colour.g * g, colour.b * g, colour.a});
}

// The widths are shared state and stay until the other set is chosen, so front-end text drawn
// afterwards needs UseFrontEndStrokes first.
void UseFloatingTextStrokes() {
  g_font.coreHalfWidth = 1.0f;
  g_font.glowHalfWidth = g_font.tuning.half;
}

void UseFrontEndStrokes() {
  g_font.coreHalfWidth = g_font.tuning.frontEndCoreHalfWidth;
  g_font.glowHalfWidth = g_font.tuning.smallCapScale;
}

}  // namespace starvane
