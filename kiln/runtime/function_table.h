// The runtime's use of the program's function table: checked once, copied into the
// indirect-call lookup region behind the image, and searched to enter guest threads.
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>

#include "kiln/runtime/guest_memory.h"
#include "translation/image_info.h"

namespace kiln::runtime {

class FunctionTable {
 public:
  // Checks the table of `info` and fills the lookup region: every entry's host function
  // in its slot, every other slot zero. The failure text names what is wrong.
  std::optional<std::string> Install(GuestMemory& memory, const translation::PPCImageInfo& info);

  // The host function at a guest address, or null.
  translation::GuestFunction Find(uint32_t guest_address) const;

 private:
  std::span<const translation::GuestFunctionMapEntry> entries_;
};

}  // namespace kiln::runtime
