/*
 * Turns the console's video mode and the title's tuning into one DisplaySetup, derives the
 * device's presentation block from its mode, and keeps the installed setup for later readers.
 * ChooseDisplayMode and BuildPresentParameters touch no shared state, so nothing takes effect
 * until SetDisplaySetup.
 */
#include "game/display/display_mode.h"
#include "game/core/frame_step.h"

namespace starvane {
namespace {

DisplaySetup g_setup;

}  // namespace

DisplayModeTuning BindDisplayModeTuning(const TitleData& data) {
  DisplayModeTuning t;
  t.refresh50 = data.GetFloat("display.refresh_50");
  t.refresh60 = data.GetFloat("display.refresh_60");
  t.widthHD = data.GetFloat("display.width_hd");
  t.heightHD = data.GetFloat("display.height_hd");
  t.widthSD = data.GetFloat("display.width_sd");
  t.heightSD50 = data.GetFloat("display.height_sd_50");
  t.heightSD60 = data.GetFloat("display.height_sd_60");
  t.wideScaleY50 = data.GetFloat("display.wide_scale_y_50");
  t.wideScaleY60 = data.GetFloat("display.wide_scale_y_60");
  t.narrowScale = data.GetFloat("display.narrow_scale");
  t.narrowScaleY50 = data.GetFloat("display.narrow_scale_y_50");
  // Written as negated comparisons so that NaN fails too. The refresh rates are divisors later,
  // and a size below 1 would truncate to an empty back buffer.
  if (!(t.refresh50 > 0.0f) || !(t.refresh60 > 0.0f) || !(t.widthHD >= 1.0f) ||
      !(t.heightHD >= 1.0f) || !(t.widthSD >= 1.0f) || !(t.heightSD50 >= 1.0f) ||
      !(t.heightSD60 >= 1.0f)) {
    throw TitleDataError(
        "title data entries display.refresh_* and display.width_* / height_* "
        "must be positive");
  }
  return t;
}

DisplaySetup ChooseDisplayMode(const VideoModeInfo& video, const DisplayModeTuning& tuning) {
  // Both conditions must hold: 50.4 on the fifty standard counts as 50, while 50 on another
  // standard, or 49.9 on this one, is run as 60.
  const bool fifty =
      video.videoStandard == kVideoStandardFifty && static_cast<int32_t>(video.refreshRate) == 50;
  DisplaySetup setup;
  DisplayMode& m = setup.mode;
  m.refreshRate = fifty ? 50 : 60;
  // Set before the high-definition return, so both paths get a step. It comes from the tuning, not
  // from the measured rate: a refresh60 of 60 gives about 0.0167.
  setup.frameStep = 1.0f / (fifty ? tuning.refresh50 : tuning.refresh60);
  if (video.highDefinition) {
    m.width = tuning.widthHD;
    m.height = tuning.heightHD;
    m.viewScaleX = 1.0f;
    m.viewScaleY = 1.0f;
    m.sampleCount = 2;
    // Set even when the console reports no widescreen.
    m.wideScreen = 1;
    return setup;
  }
  m.width = tuning.widthSD;
  m.height = fifty ? tuning.heightSD50 : tuning.heightSD60;
  m.sampleCount = 4;
  if (video.wideScreen) {
    m.viewScaleX = 0.5f;
    m.viewScaleY = fifty ? tuning.wideScaleY50 : tuning.wideScaleY60;
    m.wideScreen = 1;
  } else {
    m.viewScaleX = tuning.narrowScale;
    m.viewScaleY = fifty ? tuning.narrowScaleY50 : tuning.narrowScale;
    m.wideScreen = 0;
  }
  return setup;
}

console::gfx::PresentParameters BuildPresentParameters(const DisplayMode& mode) {
  console::gfx::PresentParameters p;
  p.back_buffer_width = static_cast<uint32_t>(mode.width);
  p.back_buffer_height = static_cast<uint32_t>(mode.height);
  p.back_buffer_format = console::gfx::kFormatArgb8;
  p.back_buffer_count = 2;
  // Maps 2 samples to type 1 and 4 samples to type 2.
  p.multisample_type = static_cast<uint32_t>(mode.sampleCount / 2);
  p.presentation_interval = 1;
  return p;
}

const DisplayMode& GetDisplayMode() {
  return g_setup.mode;
}

void SetDisplaySetup(const DisplaySetup& setup) {
  g_setup = setup;
  // Passed on here so that the mode and the frame step cannot get out of line.
  SetFrameStep(setup.frameStep);
}

}  // namespace starvane
