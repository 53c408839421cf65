/*
 * Supplies the parameterless start-up calls with the shared title data, the console's video mode
 * and the data folder, and passes them to the overloads that do the work. LoadTitleData must have
 * run before either set-up call, and the device must be set before PresentFrame.
 */
#include "game/display/display.h"

#include <fmt/format.h>

#include "console/gfx/device.h"
#include "console/xam/video.h"
#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "game/display/display_device.h"
#include "game/display/display_startup.h"
#include "kiln/cvar/runtime_flags.h"

namespace starvane {
namespace {

VideoModeInfo ReadVideoMode() {
  console::xam::VideoMode mode;
  console::xam::XGetVideoMode(&mode);
  VideoModeInfo video;
  video.wideScreen = mode.isWidescreen;
  video.highDefinition = mode.isHighDefinition;
  video.refreshRate = mode.refreshRate;
  video.videoStandard = mode.videoStandard;
  return video;
}

}  // namespace

void InitRenderResources() {
  try {
    InitRenderResources(GetTitleData(), ReadVideoMode(), FLAGS_game_data_root.get());
  } catch (const TitleDataError& error) {
    // Only title data errors are turned into a start-up failure here; any other exception passes
    // through to the caller.
    ReportStartupFailure(fmt::format("The display's title data cannot be used: {}", error.what()));
  }
}

void InitFont() {
  try {
    InitFont(GetTitleData());
  } catch (const TitleDataError& error) {
    ReportStartupFailure(fmt::format("The font's title data cannot be used: {}", error.what()));
  }
}

void PresentFrame() {
  console::gfx::Present(GetDevice());
}

}  // namespace starvane
