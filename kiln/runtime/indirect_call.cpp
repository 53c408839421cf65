/*
 * Answers each lookup with the same logging function, which reads the address from the context
 * when it is called, so the lookup's own argument goes unused.
 */
#include "kiln/runtime/indirect_call.h"

#include "kiln/runtime/cpu_log.h"

namespace kiln::runtime {
namespace {

void LogUnknownGuestFunction(translation::GuestContext& ctx, uint8_t*) {
  KILN_LOG_ERROR(CpuLogCategory(), "Call to unknown guest function {:08X}", ctx.indirect_target);
}

}  // namespace

translation::GuestFunction ResolveIndirectFunction(uint32_t) {
  return &LogUnknownGuestFunction;
}

}  // namespace kiln::runtime
