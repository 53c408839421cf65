/*
 * Sorts a trap by type and passes any report to the bound log callback, then returns so that the
 * caller carries on.
 */
#include "translation/trap.h"

#include <string_view>

#include <fmt/format.h>

#include "translation/guest_memory.h"
#include "translation/runtime_services.h"

namespace translation {

void ppc_trap(GuestContext& ctx, uint8_t* base, uint16_t type) {
  const auto& services = BoundRuntimeServices();
  switch (type) {
    case kTrapConditional:
    case kTrapDebugBreak:
      services.log_trap(TrapLogLevel::kWarning, fmt::format("tw/td trap hit (type {})", type));
      return;
    case 20:
    case 26: {
      // The text is single bytes, so it is read in place without a swap; its length comes from r4,
      // not from a terminator.
      const auto* text =
          reinterpret_cast<const char*>(GuestAddress(base, static_cast<uint32_t>(ctx.r3)));
      services.log_trap(TrapLogLevel::kDebug,
                        fmt::format("(service trap) {}", std::string_view(text, ctx.r4 & 0xFFFF)));
      return;
    }
    case 25:
      return;
    default:
      services.log_trap(TrapLogLevel::kWarning, fmt::format("Unknown trap type {}", type));
      return;
  }
}

}  // namespace translation
