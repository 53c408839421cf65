// The display as the title's main function drives it: set-up at start-up, and the render
// pass, the timing overlay and the present of every frame.
#pragma once

#include "game/display/floating_texts.h"
#include "game/display/glow_targets.h"
#include "game/display/render_pass.h"
#include "game/display/timing_overlay.h"
#include "game/display/view_constants.h"

namespace starvane {

// The display mode and frame step (into the game core's frame step), the device, shaders
// and textures, and every tuning of the display, from the title data, the console's video
// mode and the game data folder. A failure is shown and ends the title with exit code 1.
void InitRenderResources();
// The stroke font from the title data.
void InitFont();
// Presents the frame on the graphics device.
void PresentFrame();

}  // namespace starvane
