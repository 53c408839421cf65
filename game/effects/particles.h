// The particle pool: 16,384 records, the live ones packed at the front. The update ages,
// slows, moves, bounces and colours each live particle and writes its three quads into
// the other of two vertex-buffer pairs, which the render pass draws in the same frame.
#pragma once

#include <cstdint>

#include "console/gfx/device.h"
#include "game/core/title_data.h"

namespace starvane {

constexpr int32_t kParticlePoolSize = 16384;

// Particle flag bits.
constexpr uint32_t ParticleIgnoreWells = 0x01;  // not pulled, pushed or swept by objects
constexpr uint32_t ParticleNoBounce = 0x02;     // leaves the arena instead of bouncing

struct Particle {
  float x, y;
  float vx, vy;  // per update
  float red, green, blue, alpha;
  float startRed, startGreen, startBlue, startAlpha;
  float life;   // in frame-step units; dead once no longer above 0
  float speed;  // length of the velocity at the end of the previous update
  uint32_t flags;
};

// The empty pool and its four vertex buffers with their texture coordinates, on `device`
// and with the bound particle tuning. False (reported) when a buffer cannot be made.
// InitParticles binds the tuning and makes the pool on the title's device.
bool MakeParticlePool(console::gfx::Device* device);

// Adds one particle with full life and `colour` as its start colour; dropped silently when
// the pool is full.
void AddParticle(const Point2* position, const Point2* velocity, const Colour* colour,
                 uint32_t flags);

// The pool as the update leaves it: records 0 .. ParticleCount() - 1 are live.
Particle* ParticlePool();
int32_t ParticleCount();
// The pair of vertex buffers the last update wrote (0 or 1).
uint32_t ParticleBufferIndex();

}  // namespace starvane
