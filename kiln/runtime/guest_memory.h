// The guest address space: one reservation of the whole 4 GB (plus the shift of the high
// region) with no access, committed where the runtime places something.
#pragma once

#include <cstdint>
#include <memory>

#include "translation/guest_memory.h"

namespace kiln::runtime {

class GuestMemory {
 public:
  // None when the host refuses the reservation.
  static std::unique_ptr<GuestMemory> Create();
  ~GuestMemory();
  GuestMemory(const GuestMemory&) = delete;
  GuestMemory& operator=(const GuestMemory&) = delete;

  uint8_t* base() const { return base_; }
  uint8_t* HostAddress(uint32_t ea) const { return translation::GuestAddress(base_, ea); }

  // Makes guest bytes [address, address + size) readable and writable (whole host pages);
  // false when the range leaves the address space or the host refuses. Committed memory
  // starts zeroed and stays committed.
  bool Commit(uint32_t address, uint32_t size);

 private:
  explicit GuestMemory(uint8_t* base) : base_(base) {}

  uint8_t* base_;
};

}  // namespace kiln::runtime
