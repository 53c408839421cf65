/*
 * Fits a picture into a window by cross-multiplying the two aspects, scaling the picture to the
 * side that limits it and halving the space left over.
 */
#include "kiln/gpu/letterbox.h"

namespace kiln::gpu {

PixelRect LetterboxRect(uint32_t picture_width, uint32_t picture_height, uint32_t window_width,
                        uint32_t window_height) {
  if (picture_width == 0 || picture_height == 0 || window_width == 0 || window_height == 0) {
    return {};
  }
  // Compare the aspects in integers so equal aspects give the whole window exactly.
  const uint64_t wide = uint64_t(window_width) * picture_height;
  const uint64_t tall = uint64_t(window_height) * picture_width;
  PixelRect rect;
  if (wide > tall) {
    rect.height = static_cast<int32_t>(window_height);
    rect.width = static_cast<int32_t>(tall / picture_height);
  } else {
    rect.width = static_cast<int32_t>(window_width);
    // A 1280x720 picture in a 1000x700 window gets 720000 / 1280 = 562 rows, the half dropped, and
    // then y = 69.
    rect.height = static_cast<int32_t>(wide / picture_width);
  }
  rect.x = (static_cast<int32_t>(window_width) - rect.width) / 2;
  rect.y = (static_cast<int32_t>(window_height) - rect.height) / 2;
  return rect;
}

}  // namespace kiln::gpu
