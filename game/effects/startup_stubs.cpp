// Particle and star entry points, empty until they land.
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/particle_buffers.h"

namespace starvane {

void InitParticles() {}
void InitStarField() {}
void UpdateParticles() {}
void SetStarFieldFade(float) {}
void RandomParticleColour(float*, float*, float*) {}
void SpawnParticleBurst(const Point2*, const Point2*, int32_t, float, float, float, float) {}

ParticleVertexData GetParticleVertexData() {
  return {};
}

void DrawStarField() {}

}  // namespace starvane
