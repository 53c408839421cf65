// The display globals fixed at start-up: the back-buffer size, view scale, sample count,
// refresh rate and widescreen flag, and the frame step every per-frame update uses.
#pragma once

#include <cstdint>

#include "console/gfx/gfx_types.h"
#include "game/core/title_data.h"

namespace starvane {

// What the display set-up reads of the console's video mode.
struct VideoModeInfo {
  bool wideScreen = true;
  bool highDefinition = true;
  float refreshRate = 60.0f;
  uint32_t videoStandard = 1;
};

struct DisplayMode {
  float width = 0.0f;
  float height = 0.0f;
  float viewScaleX = 1.0f;
  float viewScaleY = 1.0f;
  int32_t sampleCount = 2;
  int32_t refreshRate = 60;  // 50 or 60
  uint8_t wideScreen = 1;
};

struct DisplayModeTuning {
  float refresh50 = 0.0f;  // frame rate of a 50 Hz display: frame step = 1 / refresh50
  float refresh60 = 0.0f;
  float widthHD = 0.0f;
  float heightHD = 0.0f;
  float widthSD = 0.0f;
  float heightSD50 = 0.0f;
  float heightSD60 = 0.0f;
  float wideScaleY50 = 0.0f;
  float wideScaleY60 = 0.0f;
  float narrowScale = 0.0f;
  float narrowScaleY50 = 0.0f;
};
DisplayModeTuning BindDisplayModeTuning(const TitleData& data);

struct DisplaySetup {
  DisplayMode mode;
  float frameStep = 0.0f;
};

// The video standard whose 50 Hz modes run at the 50 Hz step.
constexpr uint32_t kVideoStandardFifty = 3;

// High definition takes its own size whatever the widescreen flag and refresh rate say;
// a refresh rate counts as 50 when it truncates to 50 on the fifty standard.
DisplaySetup ChooseDisplayMode(const VideoModeInfo& video, const DisplayModeTuning& tuning);

// The device's presentation block for the mode: its size, 32-bit ARGB, two back buffers,
// the multisample type of its sample count, one present per refresh.
console::gfx::PresentParameters BuildPresentParameters(const DisplayMode& mode);

// Written once by the display set-up, read by everything after it; the frame step goes
// to the game core's frame step (game/core/frame_step.h).
const DisplayMode& GetDisplayMode();
void SetDisplaySetup(const DisplaySetup& setup);

}  // namespace starvane
