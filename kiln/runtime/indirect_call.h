// Indirect-call resolution for targets the lookup region has no function for.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace kiln::runtime {

// Every function of the table has its lookup slot, so whatever arrives here is unknown:
// the answer is a function that logs the guest address the caller left in the context's
// indirect-target field and returns. Never null.
translation::GuestFunction ResolveIndirectFunction(uint32_t guest_address);

}  // namespace kiln::runtime
