// The per-update step of every live particle: age, slow, move, bounce, the objects'
// pulls, colour, and its three quads into the other buffer pair.
#include <algorithm>
#include <cmath>

#include "game/core/arena.h"
#include "game/core/float_ops.h"
#include "game/core/frame_step.h"
#include "game/display/vertex2d.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/particle_pulls.h"
#include "game/effects/particle_state.h"
#include "game/effects/simd_path.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

using detail::kGlowVerticesPerParticle;
using detail::kSharpVerticesPerParticle;

// The streak of a particle: tail and head one velocity behind and ahead of it, the
// direction d (length 2 x unit) along it and n across it.
struct Streak {
  Point2 tail, head, d, n;
};

STARVANE_INLINE Streak StreakOf(const Particle& p, const ParticleTuning& t) {
  Streak s;
  s.tail = {p.x - p.vx, p.y - p.vy};
  s.head = {p.x + p.vx, p.y + p.vy};
  const float length = 2.0f * t.unit;
  if (p.speed > 0.0f) {
    const float k = length / p.speed;
    s.d = {p.vx * k, p.vy * k};
  } else {
    s.d = {length, 0.0f};  // a resting particle has no direction of its own
  }
  s.n = {-s.d.y, s.d.x};
  return s;
}

// Corners T - e d + a n, T - e d - a n, H + e d - a n, H + e d + a n.
STARVANE_INLINE void WriteStreakQuad(Vertex2D* v, const Streak& s, float a, float e, float r,
                                     float g, float b, float alpha) {
  const float tx = std::fma(-e, s.d.x, s.tail.x), ty = std::fma(-e, s.d.y, s.tail.y);
  const float hx = std::fma(e, s.d.x, s.head.x), hy = std::fma(e, s.d.y, s.head.y);
  const float xs[4] = {std::fma(a, s.n.x, tx), std::fma(-a, s.n.x, tx), std::fma(-a, s.n.x, hx),
                       std::fma(a, s.n.x, hx)};
  const float ys[4] = {std::fma(a, s.n.y, ty), std::fma(-a, s.n.y, ty), std::fma(-a, s.n.y, hy),
                       std::fma(a, s.n.y, hy)};
  for (int i = 0; i < 4; ++i) {
    v[i].x = xs[i];
    v[i].y = ys[i];
    v[i].r = r;
    v[i].g = g;
    v[i].b = b;
    v[i].a = alpha;
  }
}

STARVANE_INLINE void SlowDown(Particle& p, const ParticleTuning& t) {
  const float s = ClampAbove(p.speed - t.speedDecay, t.minSpeed, t.minSpeedValue);
  if (p.speed > 0.0f) {  // a particle at rest stays at rest
    const float k = t.velocityGain / p.speed * s;
    p.vx *= k;
    p.vy *= k;
  }
}

STARVANE_INLINE void Bounce(Particle& p, const ParticleTuning& t) {
  Point2 position{p.x, p.y};
  Point2 normal{0.0f, 0.0f};
  if (!BoundsOffsetOfRect(&position, &normal)) {
    return;
  }
  p.x = position.x;
  p.y = position.y;
  const float k = std::fma(normal.y, p.vy, normal.x * p.vx) * t.reflect;
  p.vx = std::fma(-k, normal.x, p.vx) * t.blend;
  p.vy = std::fma(-k, normal.y, p.vy) * t.blend;
}

// The whitening weight: 0 up to the speed offset, 1 from one unit above it.
STARVANE_INLINE float WhiteWeight(float sk, const ParticleTuning& t) {
  const float w0 = (sk - t.reflect) * t.unit;
  if (!(w0 > 0.0f)) {
    return t.whiteFloorValue;
  }
  if (w0 - 1.0f >= 0.0f) {
    return t.brightCapValue;
  }
  return w0;
}

STARVANE_INLINE void Recolour(Particle& p, const ParticleTuning& t) {
  const float fade = ClampBelow(p.life * t.fadeRate, t.fadeCap, t.fadeCapValue);
  p.speed = std::sqrt(std::fma(p.vy, p.vy, p.vx * p.vx));
  const float sk = p.speed * t.blend;
  const float bright = ClampBelow(sk, 1.0f, t.brightCapValue);
  const float w = WhiteWeight(sk, t);
  const float white = t.whiteGain * (w * w * w);
  p.alpha = std::fma(std::fma(fade * p.startAlpha, bright, -p.alpha), t.blend, p.alpha);
  auto approach = [&](float& component, float start) {
    const float target = std::fma(start, bright, white);
    component = std::fma(target - component, t.blend, component);
  };
  approach(p.red, p.startRed);
  approach(p.green, p.startGreen);
  approach(p.blue, p.startBlue);
  if (p.alpha * (p.red + p.green + p.blue) < t.speedDecay) {
    p.life *= t.blend;  // faint particles die sooner
  }
}

STARVANE_INLINE void WriteQuads(const Particle& p, const ParticleTuning& t, Vertex2D* sharp,
                                Vertex2D* glow) {
  const Streak s = StreakOf(p, t);
  WriteStreakQuad(glow, s, t.glowWidth, t.glowExtend, p.red, p.green, p.blue,
                  p.alpha * t.glowAlpha);
  WriteStreakQuad(sharp, s, t.coreSize, t.coreSize, p.red, p.green, p.blue, p.alpha);
  WriteStreakQuad(sharp + 4, s, t.hotSize, t.hotSize, p.red + t.blend, p.green + t.blend,
                  p.blue + t.blend, p.alpha);
}

// The bytes of `count` particles' vertices; an empty update still locks the pair, over one
// particle's room, since a length of 0 would lock the whole buffer.
uint32_t LockLength(int32_t count, uint32_t verticesPerParticle) {
  return static_cast<uint32_t>(std::max(count, 1)) * verticesPerParticle * kVertex2DStride;
}

// The steps before the pulls: age (the last live particle takes a dead one's slot and is
// updated next), slow, move and bounce. Answers how many are left live.
STARVANE_INLINE int32_t MoveAll(Particle* pool, int32_t live, const ParticleTuning& t,
                                float frameStep) {
  int32_t n = live;
  int32_t i = 0;
  while (i < n) {
    Particle& p = pool[i];
    p.life -= frameStep;
    if (!(p.life > 0.0f)) {
      p = pool[--n];
      continue;
    }
    SlowDown(p, t);
    p.x += p.vx;
    p.y += p.vy;
    if ((p.flags & ParticleNoBounce) == 0) {
      Bounce(p, t);
    }
    ++i;
  }
  return n;
}

// The steps after the pulls: colour and quads.
STARVANE_INLINE void ColourAll(Particle* pool, int32_t n, const ParticleTuning& t, Vertex2D* sharp,
                               Vertex2D* glow) {
  for (int32_t i = 0; i < n; ++i) {
    Recolour(pool[i], t);
    WriteQuads(pool[i], t, sharp + kSharpVerticesPerParticle * i,
               glow + kGlowVerticesPerParticle * i);
  }
}

}  // namespace

void UpdateParticles() {
  detail::ParticleState& state = detail::Particles();
  const ParticleTuning& t = GetParticleTuning();
  // Its sweep table keeps its room between updates; the main loop reads it to the end.
  static kiln::NeverDestroyed<ParticleWells> wells;
  GatherParticleWells(&*wells);
  state.bufferIndex = (state.bufferIndex - 1) & 1;
  const detail::BufferPair& pair = state.pairs[state.bufferIndex];
  const int32_t live = state.count;
  auto* sharp = static_cast<Vertex2D*>(console::gfx::LockVertexBuffer(
      pair.sharp, 0, LockLength(live, kSharpVerticesPerParticle), 0));
  auto* glow = static_cast<Vertex2D*>(
      console::gfx::LockVertexBuffer(pair.glow, 0, LockLength(live, kGlowVerticesPerParticle), 0));
  const float frameStep = GetFrameStep();
  // Each particle's steps depend on it alone, so they run in passes over the live ones.
  Particle* pool = state.pool.data();
  int32_t n = live;
  RunOnBestPath([&]() STARVANE_INLINE_LAMBDA { n = MoveAll(pool, live, t, frameStep); });
  ApplyParticlePulls(pool, n, *wells, GetParticlePullTuning(), frameStep);
  RunOnBestPath([&]() STARVANE_INLINE_LAMBDA { ColourAll(pool, n, t, sharp, glow); });
  if (live > 0) {
    state.count = n;
  }
  console::gfx::UnlockVertexBuffer(pair.sharp);
  console::gfx::UnlockVertexBuffer(pair.glow);
}

}  // namespace starvane
