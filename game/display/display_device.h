// The title's one graphics device, made by the display set-up and used by every draw.
#pragma once

#include "console/gfx/device.h"

namespace starvane {

// Null before the display set-up.
console::gfx::Device* GetDevice();
void SetDevice(console::gfx::Device* device);

}  // namespace starvane
