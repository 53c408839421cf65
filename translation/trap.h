// Traps compiled into the title: a trap whose condition holds is reported and execution
// goes on with the next instruction.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace translation {

// Trap types the translator passes.
inline constexpr uint16_t kTrapConditional = 0;  // divide guards and other trap-word checks
inline constexpr uint16_t kTrapDebugBreak = 22;  // the break after a debug message

// Reports a trap: types 0 and 22 as a warning, the service traps 20 and 26 with the guest
// text at r3 (length in the low 16 bits of r4) at debug level, 25 not at all, and any
// other type as unknown.
void ppc_trap(GuestContext& ctx, uint8_t* base, uint16_t type);

}  // namespace translation
