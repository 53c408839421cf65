#include "game/effects/particle_pulls.h"

#include <algorithm>
#include <cmath>

#include "game/core/float_ops.h"
#include "game/objects/attractor.h"
#include "game/objects/object_world.h"
#include "game/objects/shot_deflector.h"

namespace starvane {
namespace {

ParticlePullTuning pullTuning;

constexpr int32_t kBlock = 256;

// A block of particles as separate lanes, so each term is one loop across particles.
struct Lanes {
  int32_t count = 0;
  float x[kBlock], y[kBlock], vx[kBlock], vy[kBlock];
  bool free[kBlock];  // pulled at all
};

void Attract(Lanes& l, Point2 a, const ParticlePullTuning& t) {
  for (int32_t j = 0; j < l.count; ++j) {
    const float dx = a.x - l.x[j], dy = a.y - l.y[j];
    const float q = dx * dx + dy * dy;
    const float f = ClampBelow(t.attractPull / q, t.unit, t.capValue);
    const float wx = dx + f * (dy - dx), wy = dy + f * (-dx - dy);
    const float length = std::sqrt(wx * wx + wy * wy);
    const bool acts = l.free[j] && !(q < 1.0f);
    l.vx[j] = acts ? l.vx[j] + f * wx / length : l.vx[j];
    l.vy[j] = acts ? l.vy[j] + f * wy / length : l.vy[j];
  }
}

void Repel(Lanes& l, const ParticleRepulsion& r, const ParticlePullTuning& t) {
  for (int32_t j = 0; j < l.count; ++j) {
    const float dx = r.x - l.x[j], dy = r.y - l.y[j];
    const float d = std::sqrt(dx * dx + dy * dy);
    const float f = ClampBelow(t.repelNumerator / d, t.unit, t.capValue);
    const bool acts = l.free[j] && !(d < 1.0f);
    l.vx[j] = acts ? l.vx[j] - r.strength * f * dx / d : l.vx[j];
    l.vy[j] = acts ? l.vy[j] - r.strength * f * dy / d : l.vy[j];
  }
}

void Sweep(Lanes& l, const ParticleSweep& s, const ParticlePullTuning& t, float push) {
  for (int32_t j = 0; j < l.count; ++j) {
    const float dx = s.x - l.x[j], dy = s.y - l.y[j];
    const float q = dx * dx + dy * dy;
    const float root = std::sqrt(q);
    const float ux = dx / root, uy = dy / root;
    const float side = s.cosine * uy - s.sine * ux > 0.0f ? t.deflectSideFactor : 1.0f;
    const float px = uy * side, py = -ux * side;
    const float length = std::sqrt(px * px + py * py);
    const bool inFront = -(s.cosine * ux + s.sine * uy) > t.deflectCone;
    const bool acts = l.free[j] && q >= 1.0f && q < t.deflectReachSquared && inFront;
    l.vx[j] = acts ? l.vx[j] + push * px / length : l.vx[j];
    l.vy[j] = acts ? l.vy[j] + push * py / length : l.vy[j];
  }
}

}  // namespace

ParticlePullTuning BindParticlePullTuning(const TitleData& data) {
  return ParticlePullTuning{
      .attractPull = data.GetFloat("particle_pulls.attract_pull"),
      .unit = data.GetFloat("particles.unit"),
      .capValue = data.GetFloat("particle_pulls.cap_value"),
      .repelNumerator = data.GetFloat("shared.image_tuning_float"),
      .hitRepel = data.GetFloat("particle_pulls.hit_repel"),
      .swallowRepel = data.GetFloat("particle_pulls.swallow_repel"),
      .deflectReachSquared = data.GetFloat("particle_pulls.deflect_reach_squared"),
      .deflectCone = data.GetFloat("particle_pulls.deflect_cone"),
      .deflectSideFactor = data.GetFloat("particle_pulls.deflect_side_factor"),
      .deflectPush = data.GetFloat("particle_pulls.deflect_push"),
  };
}

void SetParticlePullTuning(const ParticlePullTuning& tuning) {
  pullTuning = tuning;
}

const ParticlePullTuning& GetParticlePullTuning() {
  return pullTuning;
}

void GatherParticleWells(ParticleWells* wells) {
  const ParticlePullTuning& t = GetParticlePullTuning();
  wells->attractionCount = 0;
  wells->repulsionCount = 0;
  wells->sweeps.clear();
  ObjectWorld& world = GetObjectWorld();
  world.list(ListId::kAttractors).ForEach<Attractor>([&](const Attractor& a) {
    if (a.active == 0) {
      return;
    }
    if (a.pushed != 0 || a.swallowed != 0) {
      if (wells->repulsionCount < kParticleWellCapacity) {
        const float k = a.pushed != 0 ? t.hitRepel : t.swallowRepel;
        wells->repulsion[wells->repulsionCount++] = {a.position.x, a.position.y, k};
      }
    } else if (wells->attractionCount < kParticleWellCapacity) {
      wells->attraction[wells->attractionCount++] = a.position;
    }
  });
  world.list(ListId::kShotDeflectors).ForEach<ShotDeflector>([&](const ShotDeflector& d) {
    if (!d.Has(kDead) && d.flashTimer > 0.0f) {
      wells->sweeps.push_back({d.position.x, d.position.y, d.facing.x, d.facing.y});
    }
  });
}

void ApplyParticlePulls(Particle* particles, int32_t count, const ParticleWells& wells,
                        const ParticlePullTuning& t, float frameStep) {
  if (wells.attractionCount == 0 && wells.repulsionCount == 0 && wells.sweeps.empty()) {
    return;
  }
  const float push = frameStep * t.deflectPush;
  static Lanes lanes;
  for (int32_t base = 0; base < count; base += kBlock) {
    lanes.count = std::min(kBlock, count - base);
    for (int32_t j = 0; j < lanes.count; ++j) {
      const Particle& p = particles[base + j];
      lanes.x[j] = p.x;
      lanes.y[j] = p.y;
      lanes.vx[j] = p.vx;
      lanes.vy[j] = p.vy;
      lanes.free[j] = (p.flags & ParticleIgnoreWells) == 0;
    }
    for (int32_t i = 0; i < wells.attractionCount; ++i) {
      Attract(lanes, wells.attraction[i], t);
    }
    for (int32_t i = 0; i < wells.repulsionCount; ++i) {
      Repel(lanes, wells.repulsion[i], t);
    }
    for (const ParticleSweep& sweep : wells.sweeps) {
      Sweep(lanes, sweep, t, push);
    }
    for (int32_t j = 0; j < lanes.count; ++j) {
      particles[base + j].vx = lanes.vx[j];
      particles[base + j].vy = lanes.vy[j];
    }
  }
}

}  // namespace starvane
