// Load-and-reserve and store-conditional on the raw reservation: the reservation field
// keeps the unswapped bits the load saw, and the conditional store is one locked
// compare-and-exchange of the raw new value against them.
#pragma once

#include <atomic>
#include <concepts>
#include <cstdint>

#include "translation/guest_memory.h"

namespace translation {

template <typename T>
concept ReservationWord = std::same_as<T, uint32_t> || std::same_as<T, uint64_t>;

// lwarx (uint32_t), ldarx (uint64_t).
template <ReservationWord T>
T LoadAndReserve(GuestContext& ctx, uint8_t* base, uint32_t ea) {
  auto* word = reinterpret_cast<T*>(GuestAddress(base, ea));
  const T raw = std::atomic_ref<T>(*word).load();
  ctx.reservation = raw;
  return ByteSwap(raw);
}

// stwcx. (uint32_t), stdcx. (uint64_t): cr0.eq tells whether the store happened.
template <ReservationWord T>
void StoreConditional(GuestContext& ctx, uint8_t* base, uint32_t ea, T value) {
  auto* word = reinterpret_cast<T*>(GuestAddress(base, ea));
  T expected = static_cast<T>(ctx.reservation);
  const bool stored = std::atomic_ref<T>(*word).compare_exchange_strong(expected, ByteSwap(value));
  ctx.cr0.lt = 0;
  ctx.cr0.gt = 0;
  ctx.cr0.eq = stored;
  ctx.cr0.so = ctx.xer_so;
}

// sync, lwsync.
inline void Sync() {
  std::atomic_thread_fence(std::memory_order_seq_cst);
}

}  // namespace translation
