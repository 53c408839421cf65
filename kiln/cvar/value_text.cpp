/*
 * Turns flag texts into booleans and doubles, and doubles back into text; a text that is not
 * wholly a value gives nullopt, except in the lenient boolean parser, which answers false.
 */
#include <cmath>
#include <cstdlib>

#include <fmt/format.h>

#include "kiln/base/string_util.h"
#include "kiln/cvar/value_text.h"

namespace kiln::cvar {

std::optional<bool> ParseStrictBool(std::string_view text) {
  for (const char* yes : {"true", "yes", "on", "1"}) {
    if (string::ascii_equal_case(text, yes)) {
      return true;
    }
  }
  for (const char* no : {"false", "no", "off", "0"}) {
    if (string::ascii_equal_case(text, no)) {
      return false;
    }
  }
  return std::nullopt;
}

// Case matters here, unlike in ParseStrictBool: "TRUE" and "on" are both false.
bool ParseLenientBool(std::string_view text) {
  switch (text.size()) {
    case 1:
      return text == "1";
    case 3:
      return text == "yes";
    case 4:
      return text == "true";
    default:
      return false;
  }
}

std::optional<double> ValueText<double>::Parse(std::string_view text) {
  std::string copy(text);
  char* end = nullptr;
  double value = std::strtod(copy.c_str(), &end);
  // strtod stops at the first character it cannot use, so "1.5x" fails the end test; "nan" and the
  // overflowing "1e999" fail isfinite.
  if (copy.empty() || end != copy.c_str() + copy.size() || !std::isfinite(value)) {
    return std::nullopt;
  }
  return value;
}

std::string ValueText<double>::Format(double value) {
  return fmt::format("{}", value);
}

}  // namespace kiln::cvar
