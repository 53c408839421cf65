// Our stand-in for the console texture loader: a texture from a PNG or JPEG file.
#pragma once

#include <cstdint>

#include "console/gfx/device.h"

namespace console::gfx {

// `path` is a host path (UTF-8). The file is read and checked even without a graphics
// system. Negative (logged, naming the file and the fault) when it cannot be read.
int32_t CreateTextureFromFile(Device* device, const char* path, Texture** texture);

}  // namespace console::gfx
