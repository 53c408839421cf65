// What translated code asks of the runtime it runs on. The runtime sits above this layer,
// so it binds its services here once, before any translated code runs; a call made before
// that ends the process with a message.
#pragma once

#include <cstdint>
#include <mutex>
#include <string_view>

#include "translation/guest_context.h"

namespace translation {

enum class TrapLogLevel {
  kDebug,
  kWarning,
};

struct RuntimeServices {
  // The host function for a guest address that has no lookup slot; never null.
  GuestFunction (*resolve_indirect_function)(uint32_t guest_address);
  // The process-wide mutex of the interrupt-disable region; recursive for one thread.
  std::recursive_mutex& (*global_critical_region)();
  // The guest time base.
  uint64_t (*query_guest_tick_count)();
  // Writes one trap report to the runtime's log.
  void (*log_trap)(TrapLogLevel level, std::string_view message);
};

// Not thread-safe: bind before guest threads run.
void BindRuntimeServices(const RuntimeServices& services);
const RuntimeServices& BoundRuntimeServices();

// mftb.
inline uint64_t ReadTimeBase() {
  return BoundRuntimeServices().query_guest_tick_count();
}

}  // namespace translation
