#include "kiln/ui/x11_errors.h"

#include <atomic>
#include <string>
#include <string_view>

#include "kiln/base/run_exit.h"
#include "kiln/logging/logging.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kiln::ui {
namespace {

uint32_t UiLog() {
  return KILN_LOG_CATEGORY("ui");
}

std::atomic<XID> game_window{0};

// The request's name for the core protocol's requests; extensions' requests by number.
std::string RequestName(Display* display, const XErrorEvent& error) {
  if (error.request_code >= 128) {
    return fmt::format("{}.{}", error.request_code, error.minor_code);
  }
  char name[64] = "";
  XGetErrorDatabaseText(display, "XRequest", std::to_string(error.request_code).c_str(), "", name,
                        sizeof(name));
  return fmt::format("{} ({})", error.request_code, name);
}

// Xlib calls it on whichever thread found the connection gone, and ends the process if it
// returns: it ends the run there and then.
int OnDisplayLost(Display* display) {
  KILN_LOG_ERROR(UiLog(), "The X display {} was lost; ending the run", XDisplayString(display));
  ExitRun(1);
}

// Runs inside Xlib's call, which must not make requests here: XGetErrorText and the error
// database only read what the library holds.
int OnProtocolError(Display* display, XErrorEvent* error) {
  char text[128] = "";
  XGetErrorText(display, error->error_code, text, sizeof(text));
  KILN_LOG_ERROR(UiLog(), "X protocol error {}: {}, request {}, resource 0x{:x}", error->error_code,
                 text, RequestName(display, *error), error->resourceid);
  if (error->error_code == BadWindow && error->resourceid != 0 &&
      error->resourceid == game_window.load()) {
    KILN_LOG_ERROR(UiLog(), "The game's window on the X display {} is gone; ending the run",
                   XDisplayString(display));
    ExitRun(1);
  }
  return 0;
}

}  // namespace

void InstallX11ErrorHandlers() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver == nullptr || std::string_view(driver) != "x11") {
    return;
  }
  XSetIOErrorHandler(OnDisplayLost);
  XSetErrorHandler(OnProtocolError);
}

void SetX11GameWindow(SDL_Window* window) {
  SDL_SysWMinfo info;
  SDL_VERSION(&info.version);
  XID id = 0;
  if (window != nullptr && SDL_GetWindowWMInfo(window, &info) && info.subsystem == SDL_SYSWM_X11) {
    id = info.info.x11.window;
  }
  game_window.store(id);
}

}  // namespace kiln::ui
