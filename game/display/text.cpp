/*
 * Takes a text from format string to glyphs: fmt writes UTF-8, EncodeFontText turns it into font
 * codes, and DrawFontText sets size and start before drawing code by code. Measuring and drawing
 * each walk the codes with a style word starting at 0, so they meet the same toggles and reach the
 * same width. FormatNumber stands apart and builds its digits in rotating static slots.
 */
#include "game/display/text.h"

#include <array>
#include <cmath>

#include "game/core/strings.h"
#include "game/display/font_encoding.h"
#include "game/display/stroke_font.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

// UTF-8 may take up to four bytes for one font code.
constexpr size_t kFormatBufferSize = 4 * kTextBufferSize;

kiln::NeverDestroyed<NumberTuning> g_numbers;  // the main loop formats numbers to the end
std::array<std::array<char, kNumberSlotSize>, kNumberSlots> g_numberSlots{};
int32_t g_numberSlot = 0;

// Past the end it gives 0, which GlyphAdvance takes as no next character.
uint8_t CodeAt(std::string_view codes, size_t i) {
  return i < codes.size() ? static_cast<uint8_t>(codes[i]) : 0;
}

char SeparatorFor(uint32_t language) {
  if (language < g_numbers->groupSeparators.size()) {
    return static_cast<char>(g_numbers->groupSeparators[language]);
  }
  return static_cast<char>(g_numbers->defaultGroupSeparator);
}

}  // namespace

float MeasureText(std::string_view codes) {
  uint32_t style = 0;
  float width = 0.0f;
  for (size_t i = 0; i < codes.size(); ++i) {
    width += GlyphAdvance(CodeAt(codes, i), CodeAt(codes, i + 1), &style);
  }
  return width;
}

void DrawFontText(const TextPlacement& placement, const Colour& colour, std::string_view codes) {
  if (codes.empty()) {
    return;
  }
  float size = placement.size;
  float x = placement.x;
  if (placement.align != TextAlign::kLeft || placement.maxWidth) {
    const float w = MeasureText(codes);
    float scaledWidth = w * size;
    if (placement.maxWidth && scaledWidth > *placement.maxWidth) {
      // Only the size shrinks. With w 10, size 2 and a maximum of 15, the scaled width 20 is too
      // wide, so size becomes 15 * (2 / 20) = 1.5.
      size = *placement.maxWidth * (size / scaledWidth);
      // Renewed so that centring uses the squeezed width; a width of 15 at x 100 then starts at
      // 92.5 when half is 0.5.
      scaledWidth = w * size;
    }
    if (placement.align == TextAlign::kCentre) {
      x = std::fma(-scaledWidth, GetFontTuning().half, x);
    } else if (placement.align == TextAlign::kRight) {
      x = std::fma(-w, size, x);
    }
  }
  uint32_t style = 0;
  for (size_t i = 0; i < codes.size(); ++i) {
    x += DrawGlyph(x, placement.y, size, placement.height, CodeAt(codes, i), colour,
                   CodeAt(codes, i + 1), &style);
  }
}

void DrawFormattedText(const TextPlacement& placement, const Colour& colour,
                       fmt::string_view format, fmt::format_args args) {
  std::array<char, kFormatBufferSize> utf8;
  // The size in the result counts the whole output even when it was cut, so it is limited to the
  // buffer before use.
  const auto result = fmt::vformat_to_n(utf8.data(), utf8.size(), format, args);
  std::array<char, kTextBufferSize> codes;
  const size_t length =
      EncodeFontText(std::string_view(utf8.data(), std::min(result.size, utf8.size())), codes);
  DrawFontText(placement, colour, std::string_view(codes.data(), length));
}

NumberTuning BindNumberTuning(const TitleData& data) {
  NumberTuning t;
  t.groupSeparators = data.GetInts("numbers.group_separators");
  t.defaultGroupSeparator = data.GetInt("numbers.default_group_separator");
  for (int32_t code : t.groupSeparators) {
    // Zero is refused as well, since inside a number it would end the C string early.
    if (code <= 0 || code > 255) {
      throw TitleDataError(
          "title data entry 'numbers.group_separators' holds a code that is "
          "not a single-byte character");
    }
  }
  if (t.defaultGroupSeparator <= 0 || t.defaultGroupSeparator > 255) {
    throw TitleDataError(
        "title data entry 'numbers.default_group_separator' is not a "
        "single-byte character");
  }
  return t;
}

void SetNumberTuning(const NumberTuning& tuning) {
  *g_numbers = tuning;
}

const char* FormatNumber(int64_t value) {
  g_numberSlot = (g_numberSlot + 1) % kNumberSlots;
  std::array<char, kNumberSlotSize>& slot = g_numberSlots[g_numberSlot];
  // The magnitude as unsigned, so the most negative value has one too.
  const uint64_t magnitude =
      value < 0 ? uint64_t{0} - static_cast<uint64_t>(value) : static_cast<uint64_t>(value);
  std::array<char, 24> digits;
  const auto end = fmt::format_to(digits.data(), "{}", magnitude);
  // format_to writes no terminator, so the length comes from the end pointer.
  const auto count = static_cast<size_t>(end - digits.data());
  const char separator = SeparatorFor(GetLanguage());
  // Built backwards from the slot's end: 20 digits, 6 separators and a sign fit.
  size_t at = kNumberSlotSize - 1;
  slot[at] = '\0';
  // Takes digits from the last to the first and puts a separator before each further group:
  // 1234567 is written as 7, 6, 5, separator, 4, 3, 2, separator, 1.
  for (size_t i = 0; i < count; ++i) {
    if (i > 0 && i % 3 == 0) {
      slot[--at] = separator;
    }
    slot[--at] = digits[count - 1 - i];
  }
  if (value < 0) {
    slot[--at] = '-';
  }
  // The text ends at the slot's last byte, so it usually begins somewhere inside the slot.
  return slot.data() + at;
}

}  // namespace starvane
