// The GPU register block. Translated code reaches the GPU's registers with word loads and
// stores through this block of guest addresses; they never touch guest memory, and their
// values travel in host order, without a byte swap. The handler is a small register file
// standing in for the GPU: each register keeps the last value stored in it.
#pragma once

#include <array>
#include <atomic>
#include <cstdint>

namespace translation {

inline constexpr uint32_t kGpuRegisterBlockBase = 0x7FC80000;
inline constexpr uint32_t kGpuRegisterBlockSize = 0x10000;

constexpr bool IsGpuRegisterAddress(uint32_t ea) {
  return ea - kGpuRegisterBlockBase < kGpuRegisterBlockSize;
}

class MMIOHandler {
 public:
  // The process's one handler, shared by every guest thread.
  static MMIOHandler* global_handler();

  // `address` is the full guest address of a register in the block.
  void CheckLoad(uint32_t address, uint32_t* value) const;
  void CheckStore(uint32_t address, uint32_t value);

 private:
  std::array<std::atomic<uint32_t>, kGpuRegisterBlockSize / 4> registers_{};
};

}  // namespace translation
