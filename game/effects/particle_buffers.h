// What the render pass draws of the particle pool: the live count and the current pair
// of vertex buffers, filled by the particle update in the world step of the same frame.
#pragma once

#include <cstdint>

#include "console/gfx/device.h"

namespace starvane {

struct ParticleVertexData {
  int32_t count = 0;                                  // drawable particles, at most 16,384
  console::gfx::VertexBuffer* glowBuffer = nullptr;   // 4 Vertex2D per particle
  console::gfx::VertexBuffer* sharpBuffer = nullptr;  // 8 Vertex2D per particle
};

// The live count and the buffer pair the last particle update wrote.
ParticleVertexData GetParticleVertexData();

}  // namespace starvane
