// The title's entry point: the platform start-up that the runtime runs on the title's
// main thread.
#pragma once

#include <cstdint>

#include "generated/default/starvane_pch.h"

namespace starvane {

void PlatformStartup(translation::GuestContext& ctx, uint8_t* base);

}  // namespace starvane
