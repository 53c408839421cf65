/*
 * Looks up title values by dotted name and hands out copies of texts, throwing when the entry is
 * missing or of another kind. Both getters go through Find and then test the variant. The source
 * holds a reference, so the TitleValues must outlive it.
 */
#include "tools/pack/title_value_source.h"

#include <fmt/format.h>

namespace starvane::pack {

const TitleValue& TitleValueSource::Find(std::string_view name) const {
  const auto found = values_.values.find(std::string(name));
  if (found == values_.values.end()) {
    throw std::runtime_error(fmt::format("title data: '{}' is missing", name));
  }
  return found->second;
}

std::string TitleValueSource::GetString(std::string_view name) const {
  const TitleValue& value = Find(name);
  if (const auto* text = std::get_if<std::string>(&value.data)) {
    return *text;
  }
  throw std::runtime_error(fmt::format("{}: '{}' must be a text", value.where, name));
}

std::vector<std::string> TitleValueSource::GetStrings(std::string_view name, size_t count) const {
  const TitleValue& value = Find(name);
  const auto* texts = std::get_if<std::vector<std::string>>(&value.data);
  // A count of 0 accepts a list of any length; with a count of 3, a list of 2 texts throws.
  if (texts == nullptr || (count != 0 && texts->size() != count)) {
    throw std::runtime_error(fmt::format("{}: '{}' must hold {} texts", value.where, name, count));
  }
  return *texts;
}

}  // namespace starvane::pack
