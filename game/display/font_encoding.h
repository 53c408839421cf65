// Text reaches the font as single-byte font codes: ASCII, and the Windows-1252 layout for
// accented letters and typographic marks above it. Everything else in the program is
// UTF-8; this converts at the font's door.
#pragma once

#include <cstddef>
#include <span>
#include <string_view>

namespace starvane {

// The code the font shows for a character it has no code for, and for malformed UTF-8.
constexpr char kUnknownFontCode = '?';

// Converts `utf8` into font codes in `out`, zero-terminated, cutting what does not fit.
// Returns the number of codes written (without the terminator); `out` must not be empty.
size_t EncodeFontText(std::string_view utf8, std::span<char> out);

}  // namespace starvane
