// Binds the runtime's services for translated code (indirect-call resolution, the global
// critical region, the time base, the trap log) into the translation layer.
#pragma once

namespace kiln::runtime {

// Idempotent; called by Runtime::Setup before any translated code runs.
void BindGuestServices();

}  // namespace kiln::runtime
