// StringTable: the names of a chunk file. String i names tag 0x80000000 | i; equal strings
// are merged when they are added, so a writer stores every string once.
#pragma once

#include <cstdint>
#include <string_view>

#include "sound/banks/grow_array.h"

namespace starvane::sound {

class StringTable {
 public:
  StringTable() = default;
  ~StringTable();
  StringTable(const StringTable&) = delete;
  StringTable& operator=(const StringTable&) = delete;

  uint32_t count() const { return strings.count; }

  uint32_t totalBytes = 0;      // length + 1 of every string held
  GrowArray<char*> strings{1};  // each entry owns one NUL-terminated copy
};

// The index of the string equal to `text`, added at the end when there is none.
uint32_t InternString(StringTable& table, std::string_view text);
// Adds the NUL-terminated strings of a block in order; the block must end with a NUL.
void InternStringBlock(StringTable& table, const uint8_t* block, uint32_t size);
void ClearStringTable(StringTable& table);
// String i; the caller checks the index against count().
const char* GetTableString(const StringTable& table, uint32_t index);

}  // namespace starvane::sound
