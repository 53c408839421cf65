// Localized strings: every text the title shows has a numeric id, looked up in the table
// of the language chosen at start-up. The default table holds ids 0 to 117 and serves
// every language without a table of its own; the tables of language codes 3 to 6 hold
// ids 1 to 117. Any other id gives the fallback string. Ids 70 to 72 are formats with one
// text argument; every other text is shown as written, never used as a format.
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

#include "game/core/title_data.h"

namespace starvane {

constexpr uint32_t kLastStringId = 117;
constexpr uint32_t kFirstLanguageWithTable = 3;
constexpr uint32_t kLastLanguageWithTable = 6;

struct StringTables {
  std::vector<std::string> defaultTable;  // ids 0..117
  // Languages 3 to 6, each indexed by id with entry 0 unused (id 0 gives the fallback).
  std::array<std::vector<std::string>, 4> languageTables;
  std::string fallback;
};

// From the entries strings.default.<id>, strings.language<code>.<id> (a language's id
// without an entry takes the default table's text) and strings.fallback.
StringTables BindStringTables(const TitleData& data);

const std::string& LookupString(const StringTables& tables, uint32_t language, uint32_t id);

void SetStringTables(StringTables tables);
void SetLanguage(uint32_t language);

// The text of `id` in the current language.
const char* GetString(uint32_t id);
uint32_t GetLanguage();
bool IsLanguage5();

}  // namespace starvane
