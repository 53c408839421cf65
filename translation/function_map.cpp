/*
 * Measures, searches and checks the table that maps guest function addresses to host functions.
 * One pass turns the terminated array into a span, which the lookup searches by halves and the
 * check walks from front to back. The lookup depends on the ascending order that the check
 * verifies.
 */
#include "translation/image_info.h"

#include <algorithm>

#include <fmt/format.h>

namespace translation {
namespace {

std::string Describe(size_t index, const GuestFunctionMapEntry& entry, const char* fault) {
  return fmt::format("function table entry {} (guest address {:08X}) {}", index,
                     entry.guest_address, fault);
}

}  // namespace

std::span<const GuestFunctionMapEntry> FunctionMapEntries(const GuestFunctionMapEntry* first) {
  if (first == nullptr) {
    return {};
  }
  // A zero address alone ends the count; the host function field is not looked at.
  size_t count = 0;
  while (first[count].guest_address != 0) {
    ++count;
  }
  return {first, count};
}

GuestFunction FindGuestFunction(std::span<const GuestFunctionMapEntry> entries,
                                uint32_t guest_address) {
  auto it = std::lower_bound(
      entries.begin(), entries.end(), guest_address,
      [](const GuestFunctionMapEntry& e, uint32_t address) { return e.guest_address < address; });
  // The search stops at the first address not below the wanted one, so 0x82020006 can land on
  // 0x82020008 and must be refused here.
  if (it == entries.end() || it->guest_address != guest_address) {
    return nullptr;
  }
  return it->host_function;
}

std::optional<std::string> CheckFunctionMap(std::span<const GuestFunctionMapEntry> entries,
                                            uint32_t code_base, uint32_t code_size) {
  // The 64-bit sum cannot wrap: 0xFFFF0000 plus 0x10000 stays 0x100000000 instead of becoming 0.
  const uint64_t code_end = uint64_t{code_base} + code_size;
  for (size_t i = 0; i < entries.size(); ++i) {
    const GuestFunctionMapEntry& entry = entries[i];
    if (entry.guest_address < code_base || entry.guest_address >= code_end) {
      return Describe(i, entry, "lies outside the guest code");
    }
    if (entry.guest_address % 4 != 0) {
      return Describe(i, entry, "is not word-aligned");
    }
    if (entry.host_function == nullptr) {
      return Describe(i, entry, "has no host function");
    }
    if (i > 0 && entry.guest_address <= entries[i - 1].guest_address) {
      return Describe(i, entry, "is out of order or repeated");
    }
  }
  return std::nullopt;
}

}  // namespace translation
