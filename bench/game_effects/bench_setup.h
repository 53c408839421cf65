// Set-up both effects benchmarks share: the tuning the build packed, and a graphics device
// of the null system that lives for the whole run.
#pragma once

#include <cstdint>
#include <vector>

#include "console/gfx/device.h"

namespace starvane {

// The packed title image's bytes.
std::vector<uint8_t> ReadBenchTitleImage();
// A 1280 x 720 device; created once, never released.
console::gfx::Device* BenchDevice();

}  // namespace starvane
