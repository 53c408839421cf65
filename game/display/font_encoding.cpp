/*
 * Turns UTF-8 into single-byte font codes one character at a time: a decoder takes a code point
 * off the front of the input, and a lookup maps it to its code. Each malformed byte that is
 * skipped becomes one '?', so bad input never stops the conversion.
 */
#include "game/display/font_encoding.h"

#include <array>
#include <cstdint>

namespace starvane {
namespace {

// The code points of font codes 0x80 to 0x9F; 0 where the code has none.
constexpr std::array<char32_t, 32> kHighCodes = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

char FontCodeOf(char32_t point) {
  if (point < 0x80 || (point >= 0xA0 && point <= 0xFF)) {
    return static_cast<char>(point);
  }
  // The code is 0x80 plus the table index: U+2122 stands at index 25 and becomes 0x99.
  for (size_t i = 0; i < kHighCodes.size(); ++i) {
    if (kHighCodes[i] != 0 && kHighCodes[i] == point) {
      return static_cast<char>(0x80 + i);
    }
  }
  return kUnknownFontCode;
}

// Decodes one character from the front of `text`, advancing it; malformed input gives
// U+FFFD and skips one byte.
char32_t NextCodePoint(std::string_view* text) {
  const auto lead = static_cast<uint8_t>(text->front());
  size_t length = 1;
  char32_t point = lead;
  if (lead >= 0xF0 && lead <= 0xF4) {
    length = 4;
    point = lead & 0x07;
  } else if (lead >= 0xE0) {
    length = lead <= 0xEF ? 3 : 0;
    point = lead & 0x0F;
  } else if (lead >= 0xC2) {
    length = 2;
    point = lead & 0x1F;
  } else if (lead >= 0x80) {
    length = 0;
  }
  // Length 0 marks a byte that cannot start a character: 0x80 to 0xC1, or above 0xF4.
  if (length == 0 || length > text->size()) {
    text->remove_prefix(1);
    return 0xFFFD;
  }
  for (size_t i = 1; i < length; ++i) {
    const auto byte = static_cast<uint8_t>((*text)[i]);
    if ((byte & 0xC0) != 0x80) {
      text->remove_prefix(1);
      return 0xFFFD;
    }
    point = (point << 6) | (byte & 0x3F);
  }
  text->remove_prefix(length);
  return point;
}

}  // namespace

size_t EncodeFontText(std::string_view utf8, std::span<char> out) {
  size_t written = 0;
  // One place is held back for the terminator, so an `out` of 4 takes at most 3 codes.
  while (!utf8.empty() && written + 1 < out.size()) {
    out[written++] = FontCodeOf(NextCodePoint(&utf8));
  }
  out[written] = '\0';
  return written;
}

}  // namespace starvane
