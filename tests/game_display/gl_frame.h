// Real frames for reference-image tests: on the shared GL harness (the gl plugin with a
// 1280 x 720 window and a drawing thread as the title's main thread), the picture read
// back after Present, and a comparison with a committed reference image.
#pragma once

#include <filesystem>
#include <functional>
#include <string>

#include "kiln/gpu/image_file.h"

namespace starvane::testing {

// Runs `draw` on a drawing thread with the gl graphics system active, then presents and
// returns the window's picture. `draw` makes the display itself (MakeDisplay).
kiln::gpu::Image RenderGlFrame(const std::function<void()>& draw);

// Compares with tests/game_display/reference/<name>.png; the frame is also written to
// <build>/test-output/<name>.png for looking at. Empty when they match: no channel of a
// pixel differs by more than `tolerance`, except at most `allowedPixels` pixels.
std::string CompareWithReference(const kiln::gpu::Image& frame, const std::string& name,
                                 int tolerance, size_t allowedPixels);

}  // namespace starvane::testing
