/*
 * Keeps GPU registers as an array of atomic words, using relaxed accesses that are each
 * indivisible but do not order other memory.
 */
#include "translation/gpu_registers.h"

namespace translation {
namespace {

// The address must lie inside the block; 0x7FC80010 gives index 4.
size_t RegisterIndex(uint32_t address) {
  return (address - kGpuRegisterBlockBase) / 4;
}

}  // namespace

MMIOHandler* MMIOHandler::global_handler() {
  static MMIOHandler handler;
  return &handler;
}

void MMIOHandler::CheckLoad(uint32_t address, uint32_t* value) const {
  *value = registers_[RegisterIndex(address)].load(std::memory_order_relaxed);
}

void MMIOHandler::CheckStore(uint32_t address, uint32_t value) {
  registers_[RegisterIndex(address)].store(value, std::memory_order_relaxed);
}

}  // namespace translation
