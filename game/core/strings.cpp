/*
 * Checks and loads the title's texts, then looks them up by id in the current language.
 * BindStringTables rejects unknown entry names first, then fills the default table ahead of the
 * language tables, which borrow its text for ids they lack. A bad name or format text stops
 * binding with a TitleDataError. SetStringTables and SetLanguage install the values that GetString
 * reads.
 */
#include "game/core/strings.h"

#include <charconv>
#include <string_view>

#include <fmt/format.h>

#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

constexpr std::string_view kDefaultPrefix = "strings.default.";
constexpr std::string_view kFallbackName = "strings.fallback";
constexpr uint32_t kFormatIds[] = {70, 71, 72};

kiln::NeverDestroyed<StringTables> tables;  // the main loop draws from them to the end
// Code 0 has no table of its own, so lookups use the default table until SetLanguage runs.
uint32_t language = 0;

bool IsFormatId(uint32_t id) {
  for (uint32_t format : kFormatIds) {
    if (format == id) {
      return true;
    }
  }
  return false;
}

std::string LanguagePrefix(uint32_t code) {
  return fmt::format("strings.language{}.", code);
}

// A format id's text must take exactly one text argument; the drawing passes one.
void CheckFormat(const std::string& name, const std::string& text) {
  int arguments = 0;
  for (size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      continue;
    }
    // A percent sign at the very end gives '\0' here, which matches neither allowed form and is
    // rejected below.
    char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (next == 's') {
      ++arguments;
    } else if (next != '%') {
      throw TitleDataError(
          fmt::format("title data entry '{}' may only use %s and %%: \"{}\"", name, text));
    }
    // Steps over the character after the percent sign, so "%%s" reads as a literal percent and a
    // plain s, with no argument counted.
    ++i;
  }
  if (arguments != 1) {
    throw TitleDataError(
        fmt::format("title data entry '{}' must take one %s argument: \"{}\"", name, text));
  }
}

std::string Text(const TitleData& data, const std::string& name, uint32_t id) {
  std::string text = data.GetString(name);
  if (IsFormatId(id)) {
    CheckFormat(name, text);
  }
  return text;
}

// Every entry under "strings." must belong to a table and an id it holds.
void CheckNames(const TitleData& data) {
  for (const std::string& name : data.NamesWithPrefix("strings.")) {
    if (name == kFallbackName) {
      continue;
    }
    std::string_view rest = name;
    // Id 0 is accepted in the default table alone; a language prefix raises the lower bound to 1.
    uint32_t first_id = 0;
    if (rest.starts_with(kDefaultPrefix)) {
      rest.remove_prefix(kDefaultPrefix.size());
    } else {
      bool known = false;
      for (uint32_t code = kFirstLanguageWithTable; code <= kLastLanguageWithTable; ++code) {
        std::string prefix = LanguagePrefix(code);
        if (rest.starts_with(prefix)) {
          rest.remove_prefix(prefix.size());
          first_id = 1;
          known = true;
          break;
        }
      }
      if (!known) {
        throw TitleDataError(
            fmt::format("title data entry '{}' is not part of a string table", name));
      }
    }
    uint32_t id = 0;
    auto [end, ec] = std::from_chars(rest.data(), rest.data() + rest.size(), id);
    // The whole remainder must be a number in range: "12a" stops at the a, an empty remainder or
    // "-1" does not parse, and 118 is past the last id.
    if (ec != std::errc() || end != rest.data() + rest.size() || id < first_id ||
        id > kLastStringId) {
      throw TitleDataError(
          fmt::format("title data entry '{}' is not a string id of its table ({} to {})", name,
                      first_id, kLastStringId));
    }
  }
}

}  // namespace

StringTables BindStringTables(const TitleData& data) {
  CheckNames(data);
  StringTables bound;
  bound.fallback = data.GetString(kFallbackName);
  for (uint32_t id = 0; id <= kLastStringId; ++id) {
    bound.defaultTable.push_back(Text(data, fmt::format("{}{}", kDefaultPrefix, id), id));
  }
  for (uint32_t code = kFirstLanguageWithTable; code <= kLastLanguageWithTable; ++code) {
    // The tables are packed from the first code on: code 3 is index 0 and code 6 is index 3.
    std::vector<std::string>& table = bound.languageTables[code - kFirstLanguageWithTable];
    table.resize(kLastStringId + 1);
    for (uint32_t id = 1; id <= kLastStringId; ++id) {
      std::string name = LanguagePrefix(code) + std::to_string(id);
      // Borrowed text needs no format check of its own, since it passed the check under the same
      // id when the default table was filled.
      table[id] = data.Has(name) ? Text(data, name, id) : bound.defaultTable[id];
    }
  }
  return bound;
}

const std::string& LookupString(const StringTables& from, uint32_t code, uint32_t id) {
  if (code >= kFirstLanguageWithTable && code <= kLastLanguageWithTable) {
    const std::vector<std::string>& table = from.languageTables[code - kFirstLanguageWithTable];
    // The lower bound keeps the empty entry 0 from being returned, and the size test sends every
    // id to the fallback while the table is still empty.
    return id >= 1 && id < table.size() ? table[id] : from.fallback;
  }
  return id < from.defaultTable.size() ? from.defaultTable[id] : from.fallback;
}

void SetStringTables(StringTables value) {
  *tables = std::move(value);
}

void SetLanguage(uint32_t code) {
  language = code;
}

const char* GetString(uint32_t id) {
  // The pointer leads into the stored tables, so it must not be kept across a call to
  // SetStringTables.
  return LookupString(*tables, language, id).c_str();
}

uint32_t GetLanguage() {
  return language;
}

bool IsLanguage5() {
  return language == 5;
}

}  // namespace starvane
