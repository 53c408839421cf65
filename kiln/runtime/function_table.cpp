/*
 * Checks the program's function map, writes its host functions into a lookup region in guest
 * memory, and keeps the map for searches by address. The checks come before the first commit or
 * write, so a table that fails them leaves memory and the kept map unchanged.
 */
#include "kiln/runtime/function_table.h"

#include <cstring>

#include <fmt/format.h>

#include "translation/image_layout.h"

namespace kiln::runtime {

std::optional<std::string> FunctionTable::Install(GuestMemory& memory,
                                                  const translation::PPCImageInfo& info) {
  // Added in 64 bits, as a 32-bit sum could wrap: 0xFFFF0000 + 0x20000 would become 0x10000 and
  // pass for a low end.
  const uint64_t image_end = uint64_t{info.image_base} + info.image_size;
  if (info.code_base < info.image_base || uint64_t{info.code_base} + info.code_size > image_end) {
    return fmt::format("guest code {:08X}+{:X} lies outside the image {:08X}+{:X}", info.code_base,
                       info.code_size, info.image_base, info.image_size);
  }
  const uint64_t region_base = translation::LookupRegionBase(info.image_base, info.image_size);
  const uint64_t region_size = translation::LookupRegionSize(info.code_size);
  // Host addresses shift at the high region, so staying below it lets one host pointer cover the
  // whole region in the memset.
  if (region_base + region_size > translation::kHighRegionStart) {
    return fmt::format("the lookup region behind the image at {:08X} does not fit", region_base);
  }
  auto entries = translation::FunctionMapEntries(info.function_map);
  if (auto fault = translation::CheckFunctionMap(entries, info.code_base, info.code_size)) {
    return fault;
  }
  const auto region = static_cast<uint32_t>(region_base);
  if (!memory.Commit(region, static_cast<uint32_t>(region_size))) {
    return fmt::format("cannot commit the lookup region at {:08X}", region);
  }
  // Committing pages again keeps their contents, so this also clears slots filled by an earlier
  // Install.
  std::memset(memory.HostAddress(region), 0, region_size);
  for (const auto& entry : entries) {
    const uint32_t slot = region + translation::LookupSlotOffset(
                                       static_cast<uint32_t>(entry.guest_address) - info.code_base);
    std::memcpy(memory.HostAddress(slot), &entry.host_function, sizeof(entry.host_function));
  }
  // A span owns nothing: the map has to outlive this table.
  entries_ = entries;
  return std::nullopt;
}

translation::GuestFunction FunctionTable::Find(uint32_t guest_address) const {
  return translation::FindGuestFunction(entries_, guest_address);
}

}  // namespace kiln::runtime
