#include "kiln/ui/x11_errors.h"

#include <atomic>
#include <cstdint>
#include <map>
#include <mutex>
#include <string>

#include "kiln/base/never_destroyed.h"
#include "kiln/logging/log_throttle.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_end_tasks.h"
#include "kiln/run_end/run_exit.h"

// Last: Xlib's macros (None, Bool, Status) would clash with the headers above.
#include <SDL_syswm.h>
#include <X11/Xlib.h>

namespace kiln::ui {
namespace {

uint32_t UiLog() {
  return KILN_LOG_CATEGORY("ui");
}

std::atomic<XID> game_window{0};

// One failing request's errors: the same error code, request and minor code. A request
// that fails at every frame is logged the first times, then counted.
struct RepeatedError {
  std::string what;  // "X protocol error N: text, request R"
  LogThrottle throttle;
};

struct RepeatedErrors {
  std::mutex mutex;
  std::map<uint32_t, RepeatedError> by_request;
};

// Xlib's handlers run on any thread until the process ends.
RepeatedErrors& Repeats() {
  static NeverDestroyed<RepeatedErrors> repeats;
  return *repeats;
}

void LogRepeats(const std::string& what, uint32_t count) {
  if (count != 0) {
    KILN_LOG_ERROR(UiLog(), "{}: {} more times (not logged one by one)", what, count);
  }
}

// The run's end is owed the counts no summary has told yet.
void SumUpRepeatedErrors() {
  RepeatedErrors& repeats = Repeats();
  std::lock_guard lock(repeats.mutex);
  for (auto& [key, error] : repeats.by_request) {
    LogRepeats(error.what, error.throttle.TakeOwed());
  }
}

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
  EndRunOnLostDisplay(XDisplayString(display));
}

// Logs the error, or counts it where its request has failed many times lately.
void ReportProtocolError(Display* display, const XErrorEvent& error) {
  const uint32_t key =
      uint32_t(error.error_code) << 16 | uint32_t(error.request_code) << 8 | error.minor_code;
  RepeatedErrors& repeats = Repeats();
  std::lock_guard lock(repeats.mutex);
  auto [it, first] = repeats.by_request.try_emplace(key);
  RepeatedError& repeated = it->second;
  if (first) {
    char text[128] = "";
    XGetErrorText(display, error.error_code, text, sizeof(text));
    repeated.what = fmt::format("X protocol error {}: {}, request {}", error.error_code, text,
                                RequestName(display, error));
  }
  const LogThrottle::Decision decision = repeated.throttle.Report(SDL_GetTicks());
  LogRepeats(repeated.what, decision.summary);
  if (decision.report) {
    KILN_LOG_ERROR(UiLog(), "{}, resource 0x{:x}", repeated.what, error.resourceid);
  }
}

// Runs inside Xlib's call, which must not make requests here: XGetErrorText and the error
// database only read what the library holds.
int OnProtocolError(Display* display, XErrorEvent* error) {
  ReportProtocolError(display, *error);
  if (error->error_code == BadWindow && error->resourceid != 0 &&
      error->resourceid == game_window.load()) {
    ExitRun(1, [display] {
      KILN_LOG_ERROR(UiLog(), "The game's window on the X display {} is gone; ending the run",
                     XDisplayString(display));
    });
  }
  return 0;
}

}  // namespace

void EndRunOnLostDisplay(const std::string& display_name) {
  ExitRun(1, [&display_name] {
    KILN_LOG_ERROR(UiLog(), "The X display {} was lost; ending the run", display_name);
  });
}

void InstallX11ErrorHandlers() {
  XSetIOErrorHandler(OnDisplayLost);
  XSetErrorHandler(OnProtocolError);
  AddRunEndTask(&SumUpRepeatedErrors);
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
