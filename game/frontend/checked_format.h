// Formats authored in the title data, tried on sample arguments at binding so that a bad
// one stops start-up naming its entry instead of failing when first drawn.
#pragma once

#include <fmt/format.h>

#include <string>
#include <string_view>

#include "game/core/title_data.h"

namespace starvane {

template <typename... Args>
std::string GetCheckedFormat(const TitleData& data, std::string_view name, const Args&... samples) {
  std::string format = data.GetString(name);
  try {
    (void)fmt::format(fmt::runtime(format), samples...);
  } catch (const fmt::format_error& error) {
    throw TitleDataError(fmt::format("title data entry '{}': '{}' does not format ({})", name,
                                     format, error.what()));
  }
  return format;
}

}  // namespace starvane
