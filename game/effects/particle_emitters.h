// The emitters every first-mode object and the attract mode call: single particles,
// bursts, one-colour explosions, directed jets and white series. Each draws its random
// numbers from the calling thread's generator in a fixed order, so the same calls give
// the same particles. A full pool drops what does not fit; no emitter checks for room.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

class GameObject;

// One particle at `position` moving at `baseVelocity` + (cos angle, sin angle) x speed,
// opaque, with the particle flag word `flags` (ParticleIgnoreWells, ParticleNoBounce).
void EmitParticle(const Point2* position, const Point2* baseVelocity, float angle, float speed,
                  float red, float green, float blue, uint32_t flags);

// 6 x count particles at `position` around `velocity`: 2 x count at `speed` plus a little,
// 4 x count between the unit speed and the unit speed plus `speed`. Nothing for count <= 0.
void SpawnParticleBurst(const Point2* position, const Point2* velocity, int32_t count, float speed,
                        float red, float green, float blue);

// One of the six palette colours; one draw.
void RandomParticleColour(float* red, float* green, float* blue);

// A burst of one random palette colour from rest.
void SpawnExplosion(const Point2* position, int32_t count, float speed);

// Explosions at an object's position: the caller's count and speed, or one of the fixed
// three that objects install in their operation tables.
void ExplodeObject(const GameObject* object, int32_t count, float speed);
void ExplodeObject15A(const GameObject* object);
void ExplodeObject15B(const GameObject* object);
void ExplodeObject5(const GameObject* object);

// A narrow jet of 25 particles from the object's position in one random direction.
void EmitDirectedParticles(const GameObject* object, float red, float green, float blue);

// `count` white particles from rest, slow ones more often than fast ones.
void EmitParticleSeries(const Point2* position, int32_t count);

}  // namespace starvane
