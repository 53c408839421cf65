// The pool, its four vertex buffers with their fixed texture coordinates, and AddParticle.
#include <cmath>

#include <fmt/format.h>

#include "console/gfx/objects.h"

#include "game/core/startup_failure.h"
#include "game/display/vertex2d.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particle_buffers.h"
#include "game/effects/particle_state.h"
#include "game/effects/particles.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace detail {

ParticleState& Particles() {
  static kiln::NeverDestroyed<ParticleState> state;  // the main loop reads it to the end
  return *state;
}

}  // namespace detail

namespace {

using detail::kGlowVerticesPerParticle;
using detail::kSharpVerticesPerParticle;

// Writes the texture coordinates of `quads` quads: (u0, v0), (u1, v0), (u1, v1), (u0, v1).
void WriteQuadUvs(console::gfx::VertexBuffer* buffer, uint32_t quads, float low, float high) {
  // The zero length locks the whole buffer. Only u and v are written: the update fills in
  // positions and colours and leaves these coordinates alone, so one write serves for the buffer's
  // life.
  auto* v = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
  for (uint32_t q = 0; q < quads; ++q, v += 4) {
    v[0].u = low, v[0].v = low;
    v[1].u = high, v[1].v = low;
    v[2].u = high, v[2].v = high;
    v[3].u = low, v[3].v = high;
  }
  console::gfx::UnlockVertexBuffer(buffer);
}

// Sized for a full pool: at 8 vertices per particle, 16384 x 8 = 131072 vertices. A failure is
// reported here and comes back as null, so the caller has only to stop.
console::gfx::VertexBuffer* MakeBuffer(console::gfx::Device* device, uint32_t verticesPerParticle) {
  const uint32_t bytes = kParticlePoolSize * verticesPerParticle * kVertex2DStride;
  console::gfx::VertexBuffer* buffer = console::gfx::CreateVertexBuffer(device, bytes, 0, 0);
  if (buffer == nullptr) {
    ReportStartupFailure(
        fmt::format("The particle vertex buffer of {} bytes could not be created.", bytes));
  }
  return buffer;
}

}  // namespace

// Empties the pool, then rebuilds the buffer pairs in turn. A failure returns at once and leaves a
// later pair as it was. bufferIndex is not reset, since either pair can be written first.
bool MakeParticlePool(console::gfx::Device* device) {
  detail::ParticleState& state = detail::Particles();
  const ParticleTuning& tuning = GetParticleTuning();
  Particle blank{};
  blank.red = blank.green = blank.blue = blank.alpha = 1.0f;
  blank.startRed = blank.startGreen = blank.startBlue = blank.startAlpha = 1.0f;
  state.pool.assign(kParticlePoolSize, blank);
  state.count = 0;
  for (detail::BufferPair& pair : state.pairs) {
    console::gfx::ReleaseResource(pair.sharp);  // a pool made again lets go of the old ones
    console::gfx::ReleaseResource(pair.glow);
    pair.sharp = MakeBuffer(device, kSharpVerticesPerParticle);
    pair.glow = MakeBuffer(device, kGlowVerticesPerParticle);
    if (pair.sharp == nullptr || pair.glow == nullptr) {
      return false;
    }
    // Twice the quads of the glow buffer, since each particle has two sharp streaks of four
    // vertices.
    WriteQuadUvs(pair.sharp, kParticlePoolSize * 2, tuning.lineTexLow, tuning.lineTexHigh);
    WriteQuadUvs(pair.glow, kParticlePoolSize, 0.0f, 1.0f);
  }
  return true;
}

void AddParticle(const Point2* position, const Point2* velocity, const Colour* colour,
                 uint32_t flags) {
  detail::ParticleState& state = detail::Particles();
  if (state.count >= kParticlePoolSize) {
    return;
  }
  // Appending keeps the live records packed. The pool must be made beforehand, because the test
  // above is against the constant, not the vector's size. Every field is set below, so nothing
  // remains of a dead particle that held the slot.
  Particle& p = state.pool[state.count++];
  p.x = position->x;
  p.y = position->y;
  p.vx = velocity->x;
  p.vy = velocity->y;
  p.red = p.startRed = colour->r;
  p.green = p.startGreen = colour->g;
  p.blue = p.startBlue = colour->b;
  p.alpha = p.startAlpha = colour->a;
  p.life = GetParticleTuning().startLife;
  // The next update slows the particle by this length before measuring it anew; a velocity of (3,
  // 4) gives 5.
  p.speed = std::sqrt(std::fma(p.vy, p.vy, p.vx * p.vx));
  p.flags = flags;
}

Particle* ParticlePool() {
  return detail::Particles().pool.data();
}

int32_t ParticleCount() {
  return detail::Particles().count;
}

uint32_t ParticleBufferIndex() {
  return detail::Particles().bufferIndex;
}

// Call it after the update and before more particles are added: AddParticle raises the count at
// once, but the vertices are written only by the update.
ParticleVertexData GetParticleVertexData() {
  const detail::ParticleState& state = detail::Particles();
  const detail::BufferPair& pair = state.pairs[state.bufferIndex];
  return ParticleVertexData{state.count, pair.glow, pair.sharp};
}

}  // namespace starvane
