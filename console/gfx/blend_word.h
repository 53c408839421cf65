// The blend-state word of SetBlendState, decoded field by field:
//   bits 0-4 colour source factor, 5-7 colour operation, 8-12 colour destination factor,
//   bits 16-20, 21-23, 24-28 the same for alpha; the other bits carry nothing.
// Factors: 0 zero, 1 one, 6 source alpha, 7 one minus source alpha. Operation: 0 add.
#pragma once

#include <cstdint>
#include <optional>

#include "kiln/gpu/device.h"

namespace console::gfx {

// None when a field holds a factor or operation the device does not have.
std::optional<kiln::gpu::BlendState> DecodeBlendWord(uint32_t word);

}  // namespace console::gfx
