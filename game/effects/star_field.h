// The star field behind everything: 512 stars in screen space that drift against the
// camera by their depth, twinkle now and then, and fade in after the title screen.
#pragma once

#include <array>
#include <cstdint>

namespace starvane {

constexpr int32_t kStarCount = 512;

struct Star {
  float x, y;     // screen position, wrapped into the wrap area
  float depth;    // parallax depth, most stars near 0
  float twinkle;  // counts down in frame-step units; near its end the star shifts in brightness
};

// Seeds every star anew (four draws each, in table order) and puts the camera point the
// field last saw at its start value, the origin. InitStarField binds the tuning and calls it.
void ResetStarField();

std::array<Star, kStarCount>& Stars();
// The alpha of every star.
float StarFieldFade();

}  // namespace starvane
