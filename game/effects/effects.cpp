// The grid, star field and particle entry points, empty until they land.
#include "game/effects/effects.h"
#include "game/effects/background_drawing.h"
#include "game/effects/particle_buffers.h"

namespace starvane {

void InitParticles() {}
void InitStarField() {}
void InitGrid() {}
void AddArenaBorder() {}

console::kernel::Handle GetGridStartEvent() {
  return console::kernel::kNullHandle;
}

uint64_t GetGridStepTicks() {
  return 0;
}

void UpdateParticles() {}
void SetStarFieldFade(float /*value*/) {}
void RandomParticleColour(float* /*red*/, float* /*green*/, float* /*blue*/) {}
void SpawnParticleBurst(const Point2* /*position*/, const Point2* /*velocity*/, int32_t /*count*/,
                        float /*speed*/, float /*red*/, float /*green*/, float /*blue*/) {}

ParticleVertexData GetParticleVertexData() {
  return {};
}

void DrawStarField() {}

void WaitForGridStep() {}

void DrawGrid(bool) {}

}  // namespace starvane
