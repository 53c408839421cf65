// The console's video mode: high definition, widescreen, 60 Hz unless the kiln_video_mode
// flag picks another mode (for tests of the 50 Hz and standard-definition paths).
#pragma once

#include <cstdint>

namespace console::xam {

struct VideoMode {
  uint32_t displayWidth = 0;
  uint32_t displayHeight = 0;
  bool isInterlaced = false;
  bool isWidescreen = false;
  bool isHighDefinition = false;
  float refreshRate = 0.0f;
  uint32_t videoStandard = 0;  // 3: the standard whose 50 Hz modes run at 50 Hz
};

void XGetVideoMode(VideoMode* mode);

}  // namespace console::xam
