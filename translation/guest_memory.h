// Guest memory as translated code reaches it: one 4 GB big-endian address space at a host
// base pointer, with effective addresses at or above 0xE0000000 shifted up by 0x1000.
// Every access is inline: the address rule, then a byte swap for anything wider than a
// byte; words through the GPU register block reach the GPU's registers instead.
#pragma once

#include <bit>
#include <concepts>
#include <cstdint>
#include <cstring>

#include "translation/gpu_registers.h"
#include "translation/guest_context.h"

namespace translation {

inline constexpr uint32_t kHighRegionStart = 0xE0000000;
inline constexpr uint32_t kHighRegionShift = 0x1000;
// Host bytes the guest address space spans, the shift of the high region included.
inline constexpr uint64_t kGuestSpaceHostBytes = 0x1'0000'0000ull + kHighRegionShift;

// Host offset of a guest effective address from the memory base.
constexpr uint64_t HostOffset(uint32_t ea) {
  return uint64_t{ea} + (ea >= kHighRegionStart ? kHighRegionShift : 0);
}

inline uint8_t* GuestAddress(uint8_t* base, uint32_t ea) {
  return base + HostOffset(ea);
}

template <typename T>
concept GuestScalar = std::integral<T> || std::floating_point<T>;

// Guest byte order <-> host byte order.
template <GuestScalar T>
T ByteSwap(T value) {
  if constexpr (sizeof(T) == 1) {
    return value;
  } else if constexpr (sizeof(T) == 2) {
    return std::bit_cast<T>(__builtin_bswap16(std::bit_cast<uint16_t>(value)));
  } else if constexpr (sizeof(T) == 4) {
    return std::bit_cast<T>(__builtin_bswap32(std::bit_cast<uint32_t>(value)));
  } else {
    static_assert(sizeof(T) == 8);
    return std::bit_cast<T>(__builtin_bswap64(std::bit_cast<uint64_t>(value)));
  }
}

// A word through the GPU register block goes to the register handler instead.
template <typename T>
concept GuestWord = std::integral<T> && sizeof(T) == 4;

template <GuestScalar T>
T Load(uint8_t* base, uint32_t ea) {
  if constexpr (GuestWord<T>) {
    if (IsGpuRegisterAddress(ea)) [[unlikely]] {
      uint32_t value = 0;
      MMIOHandler::global_handler()->CheckLoad(ea, &value);
      return static_cast<T>(value);
    }
  }
  T raw;
  std::memcpy(&raw, GuestAddress(base, ea), sizeof(T));
  return ByteSwap(raw);
}

template <GuestScalar T>
void Store(uint8_t* base, uint32_t ea, T value) {
  if constexpr (GuestWord<T>) {
    if (IsGpuRegisterAddress(ea)) [[unlikely]] {
      MMIOHandler::global_handler()->CheckStore(ea, static_cast<uint32_t>(value));
      return;
    }
  }
  T raw = ByteSwap(value);
  std::memcpy(GuestAddress(base, ea), &raw, sizeof(T));
}

// A 16-byte vector access ignores the low four address bits and reverses all 16 bytes.
inline GuestVector LoadVector(uint8_t* base, uint32_t ea) {
  const uint8_t* host = GuestAddress(base, ea & ~0xFu);
  GuestVector v;
  for (int i = 0; i < 16; ++i) {
    v.u8[i] = host[15 - i];
  }
  return v;
}

inline void StoreVector(uint8_t* base, uint32_t ea, const GuestVector& v) {
  uint8_t* host = GuestAddress(base, ea & ~0xFu);
  for (int i = 0; i < 16; ++i) {
    host[15 - i] = v.u8[i];
  }
}

}  // namespace translation
