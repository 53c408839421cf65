// Text in the stroke font: six drawers that differ in alignment and in whether a maximum
// width squeezes the text, MeasureText, and FormatNumber.
//
// The drawers format their arguments with fmt into a 256-byte text (longer texts are cut
// to 255 font codes). A text from data or from a player is drawn as text through "{}",
// never used as a format; an authored format from data is passed with fmt::runtime after
// its binding checked it. Positions and sizes are in the units of the bound view
// constants: size scales widths and spacing, height scales the glyphs' y.
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include <fmt/format.h>

#include "game/core/title_data.h"

namespace starvane {

constexpr size_t kTextBufferSize = 256;

enum class TextAlign : uint8_t { kCentre, kRight, kLeft };

struct TextPlacement {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  float height = 0.0f;
  std::optional<float> maxWidth;  // squeezes a wider text to this width; height stays
  TextAlign align = TextAlign::kLeft;
};

// The unscaled width of a text of font codes.
float MeasureText(std::string_view codes);

// Draws a text of font codes. Every alignment but an unsqueezed left one measures it.
void DrawFontText(const TextPlacement& placement, const Colour& colour, std::string_view codes);

// Formats into a text buffer and draws it (UTF-8 in, font codes out).
void DrawFormattedText(const TextPlacement& placement, const Colour& colour,
                       fmt::string_view format, fmt::format_args args);

// Centred on x.
template <typename... Args>
void DrawTextf(float x, float y, float size, float height, const Colour& colour,
               fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, std::nullopt, TextAlign::kCentre}, colour, format,
                    fmt::make_format_args(args...));
}

// Centred on x, squeezed to maxWidth.
template <typename... Args>
void DrawTextfB(float x, float y, float size, float height, float maxWidth, const Colour& colour,
                fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, maxWidth, TextAlign::kCentre}, colour, format,
                    fmt::make_format_args(args...));
}

// Ending at x, squeezed to maxWidth.
template <typename... Args>
void DrawTextfC(float x, float y, float size, float height, float maxWidth, const Colour& colour,
                fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, maxWidth, TextAlign::kRight}, colour, format,
                    fmt::make_format_args(args...));
}

// Ending at x.
template <typename... Args>
void DrawTextfD(float x, float y, float size, float height, const Colour& colour,
                fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, std::nullopt, TextAlign::kRight}, colour, format,
                    fmt::make_format_args(args...));
}

// Starting at x, squeezed to maxWidth.
template <typename... Args>
void DrawTextfE(float x, float y, float size, float height, float maxWidth, const Colour& colour,
                fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, maxWidth, TextAlign::kLeft}, colour, format,
                    fmt::make_format_args(args...));
}

// Starting at x; the text is not measured.
template <typename... Args>
void DrawTextfLeft(float x, float y, float size, float height, const Colour& colour,
                   fmt::format_string<Args...> format, Args&&... args) {
  DrawFormattedText({x, y, size, height, std::nullopt, TextAlign::kLeft}, colour, format,
                    fmt::make_format_args(args...));
}

struct NumberTuning {
  // Digit-group separators (font codes) by language code; other codes take the default.
  std::vector<int32_t> groupSeparators;
  int32_t defaultGroupSeparator = ',';
};
NumberTuning BindNumberTuning(const TitleData& data);
void SetNumberTuning(const NumberTuning& tuning);

constexpr int32_t kNumberSlots = 8;
constexpr size_t kNumberSlotSize = 32;

// The value in decimal with the current language's separator between groups of three
// digits (a negative value keeps its sign in front). The text lives in one of eight
// rotating slots and stays valid until eight further calls.
const char* FormatNumber(int64_t value);

}  // namespace starvane
