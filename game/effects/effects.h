// The background grid, the star field and the particles as the core drives them.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"
#include "game/core/title_data.h"

namespace starvane {

void InitParticles();
void InitStarField();
// The grid, its events and its worker thread.
void InitGrid();
// Appends the four sides of the arena to the grid's walls.
void AddArenaBorder();
// The event that starts one step of the grid worker.
console::kernel::Handle GetGridStartEvent();
// Performance-counter ticks of the grid worker's last step.
uint64_t GetGridStepTicks();
void UpdateParticles();
// The star field's fade-in value, which its drawing raises every frame.
void SetStarFieldFade(float value);

// One of the six palette colours.
void RandomParticleColour(float* red, float* green, float* blue);
// 6 x count particles at `position` in random directions around `velocity`.
void SpawnParticleBurst(const Point2* position, const Point2* velocity, int32_t count, float speed,
                        float red, float green, float blue);

}  // namespace starvane
