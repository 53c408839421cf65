// Starting SDL's video system for the window and the GPU plugins.
#pragma once

#include <optional>
#include <string>

namespace kiln::ui {

// SDL_InitSubSystem(SDL_INIT_VIDEO). None when it started; else why not: SDL's reason and the
// X display asked for ("x11 not available; DISPLAY is :1"). When no video driver was asked for
// (SDL_VIDEODRIVER or its hint) and no Wayland display can be there (no WAYLAND_DISPLAY, no
// wayland-0 socket in XDG_RUNTIME_DIR), SDL's own order of drivers is tried without
// Wayland: its library would print an error of its own on standard error for a connection
// that cannot exist. Where the driver started is x11, the program's X error handlers
// (x11_errors.h) take the place of the one SDL's start put in.
std::optional<std::string> InitSdlVideo();

}  // namespace kiln::ui
