// Calls between translated functions. A direct call passes the return address in LR; an
// indirect call (virtual calls, function pointers) also finds its target through the
// lookup region behind the image, and falls back to the runtime's resolver.
#pragma once

#include <cstdint>
#include <cstring>

#include "translation/guest_context.h"
#include "translation/image_layout.h"
#include "translation/runtime_services.h"

namespace translation {

inline void CallDirect(GuestContext& ctx, uint8_t* base, GuestFunction callee,
                       uint32_t return_address) {
  ctx.lr = return_address;
  callee(ctx, base);
}

// The host function of an indirect target: one range check and one slot load, or the
// resolver (with the target left in the indirect-target field) when the slot is empty.
inline GuestFunction FindIndirectTarget(GuestContext& ctx, uint8_t* base, uint32_t target) {
  const uint32_t offset = target - kGuestCodeBase;
  if ((offset & ~3u) < kLookupSpan) {
    GuestFunction function;
    // The region lies below the shifted high range and holds host pointers: no byte swap.
    std::memcpy(&function, base + kLookupRegionBase + LookupSlotOffset(offset), sizeof(function));
    if (function != nullptr) {
      return function;
    }
  }
  ctx.indirect_target = target;
  return BoundRuntimeServices().resolve_indirect_function(target);
}

// bctrl: call through CTR.
inline void CallIndirect(GuestContext& ctx, uint8_t* base, uint32_t target,
                         uint32_t return_address) {
  ctx.ctr = target;
  ctx.lr = return_address;
  FindIndirectTarget(ctx, base, target)(ctx, base);
}

// bctr: jump through CTR; the callee returns to our caller.
inline void JumpIndirect(GuestContext& ctx, uint8_t* base, uint32_t target) {
  ctx.ctr = target;
  FindIndirectTarget(ctx, base, target)(ctx, base);
}

}  // namespace translation
