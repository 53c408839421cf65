#include "kiln/ui/sdl_video.h"

#include <SDL.h>

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>
#include <system_error>

#include "kiln/ui/x11_errors.h"

namespace kiln::ui {
namespace {

bool Named(const char* variable) {
  const char* value = SDL_getenv(variable);
  return value != nullptr && *value != '\0';
}

bool WaylandDisplayCanBeThere() {
  if (Named("WAYLAND_DISPLAY")) {
    return true;
  }
  if (!Named("XDG_RUNTIME_DIR")) {
    return false;
  }
  std::error_code ec;
  return std::filesystem::exists(std::filesystem::path(SDL_getenv("XDG_RUNTIME_DIR")) / "wayland-0",
                                 ec);
}

// SDL's drivers in its own order, without Wayland and without those SDL only takes when
// they are named (dummy, and evdev, the dummy driver reading input devices).
std::string DriversWithoutWayland() {
  std::string drivers;
  for (int i = 0; i < SDL_GetNumVideoDrivers(); ++i) {
    const std::string_view name = SDL_GetVideoDriver(i);
    if (name == "wayland" || name == "dummy" || name == "evdev") {
      continue;
    }
    drivers += drivers.empty() ? "" : ",";
    drivers += name;
  }
  return drivers;
}

}  // namespace

std::optional<std::string> InitSdlVideo() {
  const char* asked = SDL_GetHint(SDL_HINT_VIDEODRIVER);
  if ((asked == nullptr || *asked == '\0') && !WaylandDisplayCanBeThere()) {
    SDL_SetHint(SDL_HINT_VIDEODRIVER, DriversWithoutWayland().c_str());
  }
  // A display lost while SDL opens it ends the run as one lost later does.
  InstallX11ErrorHandlers();
  if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
    // Read before any other SDL call writes over it.
    const std::string reason = SDL_GetError();
    return Named("DISPLAY") ? reason + "; DISPLAY is " + SDL_getenv("DISPLAY")
                            : reason + "; DISPLAY is not set";
  }
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr && std::string_view(driver) == "x11") {
    InstallX11ErrorHandlers();
  }
  return std::nullopt;
}

}  // namespace kiln::ui
