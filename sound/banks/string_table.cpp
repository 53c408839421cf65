/*
 * Stores one heap copy of each distinct string and returns its position as the index. Lookup
 * compares from the front, so its cost grows with the table; entries are only appended, so an
 * index holds until the table is cleared.
 */
#include "sound/banks/string_table.h"

#include <cstring>

namespace starvane::sound {

StringTable::~StringTable() {
  ClearStringTable(*this);
}

uint32_t InternString(StringTable& table, std::string_view text) {
  for (uint32_t i = 0; i < table.strings.count; ++i) {
    if (text == table.strings[i]) {
      return i;
    }
  }
  // A string_view need not end in a NUL, so the copy gets its own.
  char* copy = new char[text.size() + 1];
  std::memcpy(copy, text.data(), text.size());
  copy[text.size()] = '\0';
  GrowArraySetSize(table.strings, table.strings.count + 1);
  table.strings[table.strings.count - 1] = copy;
  table.totalBytes += static_cast<uint32_t>(text.size() + 1);
  return table.strings.count - 1;
}

void InternStringBlock(StringTable& table, const uint8_t* block, uint32_t size) {
  const char* p = reinterpret_cast<const char*>(block);
  while (size > 0) {
    const size_t n = std::strlen(p);
    InternString(table, std::string_view(p, n));
    // The NUL counts too: "ab" and "c" take size from 5 to 2 to 0.
    size -= static_cast<uint32_t>(n + 1);
    p += n + 1;
  }
}

void ClearStringTable(StringTable& table) {
  for (char* s : table.strings) {
    delete[] s;
  }
  GrowArraySetSize(table.strings, 0);
  table.totalBytes = 0;
}

const char* GetTableString(const StringTable& table, uint32_t index) {
  return table.strings[index];
}

}  // namespace starvane::sound
