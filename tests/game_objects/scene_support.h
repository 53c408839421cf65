// First-mode scenes played in the real world with the authored data and drawn through the
// real render pass on the gl plugin, for the scene tests to look at.
#pragma once

#include <functional>
#include <string>

#include "kiln/gpu/image_file.h"

namespace starvane::testing {

enum class SceneGrid { kHidden, kDrawn };

// Makes the display and binds the first mode's tuning from the authored data, makes the
// particle pool and the grid, empties the world and sets a first-mode game playing; then
// runs `play`, draws the scene it leaves (star field, floating texts and front end left
// out, the grid as asked), writes it to test-output/<name>.png and empties the world.
kiln::gpu::Image DrawScene(const std::string& name, SceneGrid grid,
                           const std::function<void()>& play);

}  // namespace starvane::testing
