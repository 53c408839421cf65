// Empty entry points of the background grid, star field and particles, until they are
// built.
#include "game/effects/background_drawing.h"
#include "game/effects/particle_buffers.h"

namespace starvane {

ParticleVertexData GetParticleVertexData() {
  return {};
}

void DrawStarField() {}

void WaitForGridStep() {}

void DrawGrid(bool) {}

}  // namespace starvane
