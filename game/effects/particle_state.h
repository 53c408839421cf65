// The particle pool's state, shared by the pool set-up, AddParticle and the update.
#pragma once

#include <array>
#include <vector>

#include "console/gfx/device.h"
#include "game/effects/particles.h"

namespace starvane::detail {

constexpr uint32_t kSharpVerticesPerParticle = 8;
constexpr uint32_t kGlowVerticesPerParticle = 4;

struct BufferPair {
  console::gfx::VertexBuffer* sharp = nullptr;
  console::gfx::VertexBuffer* glow = nullptr;
};

struct ParticleState {
  std::vector<Particle> pool;  // kParticlePoolSize records once made
  int32_t count = 0;
  uint32_t bufferIndex = 0;
  std::array<BufferPair, 2> pairs{};
};
ParticleState& Particles();

}  // namespace starvane::detail
