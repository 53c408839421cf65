/*
 * Compares text without regard to letter case and lowers ASCII text. The UTF-8 comparison walks
 * both texts in step, decoding and folding one code point from each until a pair differs or a text
 * ends. The ASCII helpers work byte by byte and change only A to Z, so multi-byte characters pass
 * through as they are.
 */
#include <cstdint>
#include <optional>

#include "kiln/base/string_util.h"

namespace kiln::string {
namespace {

// Decodes one code point at `pos`; nullopt on malformed input.
std::optional<char32_t> DecodeUtf8(std::string_view text, size_t& pos) {
  auto byte = [&](size_t i) { return static_cast<uint8_t>(text[i]); };
  uint8_t lead = byte(pos);
  int length = lead < 0x80           ? 1
               : (lead >> 5) == 0x6  ? 2
               : (lead >> 4) == 0xE  ? 3
               : (lead >> 3) == 0x1E ? 4
                                     : 0;
  // A stray continuation byte gives length 0; the bound keeps the loop below from reading past a
  // truncated character.
  if (length == 0 || pos + length > text.size()) {
    return std::nullopt;
  }
  // The shift leaves only the lead's payload bits, 0x1F for two bytes: C3 A9 gives 3, then 3 << 6
  // | 0x29 = U+00E9.
  char32_t cp = length == 1 ? lead : lead & (0x7F >> length);
  for (int i = 1; i < length; ++i) {
    uint8_t next = byte(pos + i);
    if ((next & 0xC0) != 0x80) {
      return std::nullopt;
    }
    cp = (cp << 6) | (next & 0x3F);
  }
  pos += length;
  return cp;
}

char32_t FoldCase(char32_t c) {
  if ((c >= U'A' && c <= U'Z') || (c >= 0xC0 && c <= 0xDE && c != 0xD7) ||
      (c >= 0x391 && c <= 0x3AB && c != 0x3A2) || (c >= 0x410 && c <= 0x42F)) {
    return c + 0x20;
  }
  if (c >= 0x400 && c <= 0x40F) {
    return c + 0x50;
  }
  if (c == 0x178) {
    return 0xFF;
  }
  // Latin Extended-A pairs upper and lower case letters as neighbours.
  if (c >= 0x100 && c <= 0x17F && c != 0x130 && c != 0x131 && c != 0x138 && c != 0x149 &&
      c != 0x17F) {
    // Capitals are odd in these two ranges (U+0141 folds to U+0142) and even elsewhere (U+0100 to
    // U+0101).
    bool odd_is_upper = (c >= 0x139 && c <= 0x148) || (c >= 0x179 && c <= 0x17E);
    bool is_upper = odd_is_upper ? (c & 1) != 0 : (c & 1) == 0;
    return is_upper ? c + 1 : c;
  }
  return c;
}

}  // namespace

bool utf8_equal_case(std::string_view a, std::string_view b) {
  size_t i = 0;
  size_t j = 0;
  while (i < a.size() && j < b.size()) {
    // One decode may advance its index before the other fails, so the byte comparison starts from
    // these.
    size_t i0 = i;
    size_t j0 = j;
    std::optional<char32_t> ca = DecodeUtf8(a, i);
    std::optional<char32_t> cb = DecodeUtf8(b, j);
    if (!ca || !cb) {
      return a.substr(i0) == b.substr(j0);
    }
    if (FoldCase(*ca) != FoldCase(*cb)) {
      return false;
    }
  }
  return i == a.size() && j == b.size();
}

bool ascii_equal_case(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) {
    return false;
  }
  for (size_t i = 0; i < a.size(); ++i) {
    char ca = a[i];
    char cb = b[i];
    if (ca >= 'A' && ca <= 'Z')
      ca += 'a' - 'A';
    if (cb >= 'A' && cb <= 'Z')
      cb += 'a' - 'A';
    if (ca != cb) {
      return false;
    }
  }
  return true;
}

std::string to_lower_ascii(std::string_view text) {
  std::string result(text);
  for (char& c : result) {
    if (c >= 'A' && c <= 'Z') {
      c += 'a' - 'A';
    }
  }
  return result;
}

}  // namespace kiln::string
