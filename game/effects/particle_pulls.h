// How the first mode's objects act on particles: awake attractors pull them along a
// spiral (or push them away in a frame in which they were hit or swallowed something),
// and deflectors that just turned a shot sweep the particles in front of them sideways.
// The sources are gathered once per update; each term then depends only on a particle's
// position, so the wide paths take eight or sixteen particles at a time.
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "game/core/title_data.h"
#include "game/effects/particles.h"
#include "game/effects/simd_path.h"

namespace starvane {

constexpr int32_t kParticleWellCapacity = 32;  // of each kind of attractor point

struct ParticlePullTuning {
  float attractPull = 0.0f;  // numerator over the squared distance
  float unit = 0.0f;         // the largest pull factor kept ...
  float capValue = 0.0f;     // ... and the one used above it
  float repelNumerator = 0.0f;
  float hitRepel = 0.0f;
  float swallowRepel = 0.0f;
  float deflectReachSquared = 0.0f;
  float deflectCone = 0.0f;
  float deflectSideFactor = 0.0f;
  float deflectPush = 0.0f;
};
ParticlePullTuning BindParticlePullTuning(const TitleData& data);
void SetParticlePullTuning(const ParticlePullTuning& tuning);
const ParticlePullTuning& GetParticlePullTuning();

struct ParticleRepulsion {
  float x, y, strength;
};

struct ParticleSweep {
  float x, y;
  float cosine, sine;  // the deflector's facing
};

struct ParticleWells {
  std::array<Point2, kParticleWellCapacity> attraction{};
  int32_t attractionCount = 0;
  std::array<ParticleRepulsion, kParticleWellCapacity> repulsion{};
  int32_t repulsionCount = 0;
  std::vector<ParticleSweep> sweeps;  // keeps its room between updates
};

// The awake attractors (the first 32 of each kind, in list order) and the live
// deflectors whose mark shows.
void GatherParticleWells(ParticleWells* wells);

// Adds every term to particles 0 .. count - 1 in order: attraction points, repulsion
// points, sweeps. Particles flagged ParticleIgnoreWells are left alone. The first form
// takes the fastest path the processor has; both paths give the same bits.
void ApplyParticlePulls(Particle* particles, int32_t count, const ParticleWells& wells,
                        const ParticlePullTuning& tuning, float frameStep);
void ApplyParticlePulls(SimdPath path, Particle* particles, int32_t count,
                        const ParticleWells& wells, const ParticlePullTuning& tuning,
                        float frameStep);
// The wide paths; `push` is the frame's sweep push (frame step x DeflectPush).
void ApplyParticlePullsAvx2(Particle* particles, int32_t count, const ParticleWells& wells,
                            const ParticlePullTuning& tuning, float push);
void ApplyParticlePullsAvx512(Particle* particles, int32_t count, const ParticleWells& wells,
                              const ParticlePullTuning& tuning, float push);

}  // namespace starvane
