// The numbered render and sampler states of the device and what each value means. The
// device draws flat 2-D quads: it keeps no depth buffer and never culls, so those states
// take only "off".
#pragma once

#include <cstdint>

#include "kiln/gpu/device.h"

namespace console::gfx {

// Render states.
constexpr uint32_t kRenderStateDepthTest = 40;  // 0: off
constexpr uint32_t kRenderStateCullMode = 56;   // 0: none
// Bits 0 to 3: red, green, blue and alpha writes of render target 0; higher bits belong to
// targets the device does not have.
constexpr uint32_t kRenderStateColorWrite = 68;
constexpr uint32_t kRenderStateDepthWrite = 308;  // 0: off

// Sampler states.
constexpr uint32_t kSamplerStateAddressU = 0;    // 0: wrap, 2: clamp to the edge
constexpr uint32_t kSamplerStateAddressV = 4;    // 0: wrap, 2: clamp to the edge
constexpr uint32_t kSamplerStateMagFilter = 16;  // 0: point, 1: linear
constexpr uint32_t kSamplerStateMinFilter = 20;  // 0: point, 1: linear

// The render states that change drawing.
struct RenderStates {
  uint8_t color_write_mask = kiln::gpu::kColorWriteAll;
};

// False, leaving the states as they were, for an unknown state or a value it cannot take.
bool ApplyRenderState(uint32_t state, uint32_t value, RenderStates* states);
bool ApplySamplerState(uint32_t state, uint32_t value, kiln::gpu::SamplerState* sampler);

}  // namespace console::gfx
