// What the render pass draws of the background: the star field and the spring grid with
// its walls, and the wait for the grid worker's step.
#pragma once

namespace starvane {

// Draws every star as two sprites through the star batch, in screen constants, and ends
// with the world constants.
void DrawStarField();

// Waits for the grid worker's step of this frame when the world step started one, and
// returns at once when none was started or the title is terminating.
void WaitForGridStep();

// Draws the grid from the worker's finished step and its walls through the line batch;
// `playing` is true while a first-mode game is played or paused.
void DrawGrid(bool playing);

}  // namespace starvane
