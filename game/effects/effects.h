// The background grid, star field and particles as the core drives them.
#pragma once

#include <cstdint>

#include "console/kernel/handles.h"
#include "game/core/title_data.h"
#include "game/effects/particle_emitters.h"

namespace starvane {

// The pool and its four vertex buffers, and the particle tuning. Once, at start-up.
void InitParticles();
// Seeds the 512 stars; once, after InitParticles.
void InitStarField();
// The grid, its events and its worker thread.
void InitGrid();
// Appends the four sides of the arena to the grid's walls.
void AddArenaBorder();
// The event that starts one step of the grid worker.
console::kernel::Handle GetGridStartEvent();
// Performance-counter ticks of the grid worker's last step.
uint64_t GetGridStepTicks();
// Ages, moves and colours every live particle and writes the next buffer pair.
void UpdateParticles();
// Sets the star field's fade; the title screen holds it at 0 every frame.
void SetStarFieldFade(float value);

}  // namespace starvane
