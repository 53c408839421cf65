/*
 * Bends the velocities of particles around game objects in two steps. GatherParticleWells sorts
 * the object lists into attraction points, repulsion points and sweeps, and ApplyParticlePulls
 * then adds their terms on the chosen path. The terms change velocity and never position, so one
 * does not alter the strength of another within a call. The tuning has to be set before gathering,
 * because the repulsion strengths are copied into the wells there.
 */
#include "game/effects/particle_pulls.h"

#include <cmath>

#include "game/core/float_ops.h"
#include "game/objects/attractor.h"
#include "game/objects/object_world.h"
#include "game/objects/shot_deflector.h"

namespace starvane {
namespace {

ParticlePullTuning pullTuning;

// The scalar path, one particle and one term at a time.
void Attract(Particle& p, Point2 a, const ParticlePullTuning& t) {
  const float dx = a.x - p.x, dy = a.y - p.y;
  const float q = dx * dx + dy * dy;
  // Keeps the divisions below away from zero: from q = 1 up, length is at least the root of q / 2.
  if (q < 1.0f) {
    return;
  }
  const float f = ClampBelow(t.attractPull / q, t.unit, t.capValue);
  // w mixes the line to the attractor, weighted 1 - f, with that line turned a quarter, weighted
  // f, so the pull goes more sideways as f grows. For (dx, dy) = (10, 0) and f = 0.5, w is (5, -5)
  // and the velocity gains about (0.35, -0.35), a step of length f.
  const float wx = dx + f * (dy - dx), wy = dy + f * (-dx - dy);
  const float length = std::sqrt(wx * wx + wy * wy);
  p.vx = p.vx + f * wx / length;
  p.vy = p.vy + f * wy / length;
}

void Repel(Particle& p, const ParticleRepulsion& r, const ParticlePullTuning& t) {
  const float dx = r.x - p.x, dy = r.y - p.y;
  const float d = std::sqrt(dx * dx + dy * dy);
  if (d < 1.0f) {
    return;
  }
  // Falls off with the distance, where Attract uses its square. With dx = 3, dy = 4, strength 2
  // and f = 0.5, the velocity loses (0.6, 0.8).
  const float f = ClampBelow(t.repelNumerator / d, t.unit, t.capValue);
  p.vx = p.vx - r.strength * f * dx / d;
  p.vy = p.vy - r.strength * f * dy / d;
}

void Sweep(Particle& p, const ParticleSweep& s, const ParticlePullTuning& t, float push) {
  const float dx = s.x - p.x, dy = s.y - p.y;
  const float q = dx * dx + dy * dy;
  // In this negated form a NaN distance is skipped too.
  if (!(q >= 1.0f && q < t.deflectReachSquared)) {
    return;
  }
  const float root = std::sqrt(q);
  const float ux = dx / root, uy = dy / root;
  // u points at the deflector, so for a unit facing the negated dot product is 1 for a particle
  // straight ahead and -1 for one straight behind.
  if (!(-(s.cosine * ux + s.sine * uy) > t.deflectCone)) {
    return;  // behind the deflector or beside its cone
  }
  // The push runs at right angles to u. It is normalised below, so only the sign of
  // deflectSideFactor counts, and a factor of 0 would divide zero by zero.
  const float side = s.cosine * uy - s.sine * ux > 0.0f ? t.deflectSideFactor : 1.0f;
  const float px = uy * side, py = -ux * side;
  const float length = std::sqrt(px * px + py * py);
  p.vx = p.vx + push * px / length;
  p.vy = p.vy + push * py / length;
}

// Float sums depend on their order, so the order of terms here must stay in step with the wide
// paths, which have to give the same bits.
void ApplyParticlePullsScalar(Particle* particles, int32_t count, const ParticleWells& wells,
                              const ParticlePullTuning& t, float push) {
  for (int32_t j = 0; j < count; ++j) {
    Particle& p = particles[j];
    if ((p.flags & ParticleIgnoreWells) != 0) {
      continue;
    }
    for (int32_t i = 0; i < wells.attractionCount; ++i) {
      Attract(p, wells.attraction[i], t);
    }
    for (int32_t i = 0; i < wells.repulsionCount; ++i) {
      Repel(p, wells.repulsion[i], t);
    }
    for (const ParticleSweep& sweep : wells.sweeps) {
      Sweep(p, sweep, t, push);
    }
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
    // A hit outranks a swallow, and an attractor that finds the repulsion list full is dropped,
    // not added to the attraction points.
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
  ApplyParticlePulls(BestSimdPath(), particles, count, wells, t, frameStep);
}

void ApplyParticlePulls(SimdPath path, Particle* particles, int32_t count,
                        const ParticleWells& wells, const ParticlePullTuning& t, float frameStep) {
  if (wells.attractionCount == 0 && wells.repulsionCount == 0 && wells.sweeps.empty()) {
    return;
  }
  // Only the sweeps scale with the frame step; attraction and repulsion add the same amount at
  // each call.
  const float push = frameStep * t.deflectPush;
  // A caller that names a wide path itself must first know from SimdPathAvailable that the
  // processor has it.
  switch (path) {
    case SimdPath::kAvx512:
      ApplyParticlePullsAvx512(particles, count, wells, t, push);
      break;
    case SimdPath::kAvx2:
      ApplyParticlePullsAvx2(particles, count, wells, t, push);
      break;
    case SimdPath::kScalar:
      ApplyParticlePullsScalar(particles, count, wells, t, push);
      break;
  }
}

}  // namespace starvane
