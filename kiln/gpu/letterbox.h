// Where a picture lands in a window of another size: as large as fits, aspect kept,
// centred, the rest left as bars.
#pragma once

#include <cstdint>

namespace kiln::gpu {

struct PixelRect {
  int32_t x = 0;
  int32_t y = 0;
  int32_t width = 0;
  int32_t height = 0;

  bool operator==(const PixelRect&) const = default;
};

PixelRect LetterboxRect(uint32_t picture_width, uint32_t picture_height, uint32_t window_width,
                        uint32_t window_height);

}  // namespace kiln::gpu
