// The authored title values read through the same named getters as the title image, so the
// tools bind their title data with the game's own readers.
#pragma once

#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "tools/pack/title_values.h"

namespace starvane::pack {

class TitleValueSource {
 public:
  explicit TitleValueSource(const TitleValues& values) : values_(values) {}

  // Throw std::runtime_error naming the entry (and its file and line) when it is missing or
  // of another kind.
  std::string GetString(std::string_view name) const;
  std::vector<std::string> GetStrings(std::string_view name, size_t count) const;

 private:
  const TitleValue& Find(std::string_view name) const;

  const TitleValues& values_;
};

}  // namespace starvane::pack
