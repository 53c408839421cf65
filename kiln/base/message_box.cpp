#include <cerrno>
#include <mutex>
#include <string>

#include <SDL.h>

#include "kiln/base/message_box.h"

namespace kiln {
namespace {

std::mutex& HookMutex() {
  static std::mutex mutex;
  return mutex;
}

MessageBoxHook& Hook() {
  static MessageBoxHook hook;
  return hook;
}

Uint32 SdlFlags(SimpleMessageBoxType type) {
  switch (type) {
    case SimpleMessageBoxType::kHelp:
      return SDL_MESSAGEBOX_INFORMATION;
    case SimpleMessageBoxType::kWarning:
      return SDL_MESSAGEBOX_WARNING;
    default:
      return SDL_MESSAGEBOX_ERROR;
  }
}

// SDL can only show a box on a real display; the offscreen and dummy drivers cannot.
bool HasDisplay() {
  const char* driver = SDL_GetCurrentVideoDriver();
  if (driver != nullptr) {
    std::string name = driver;
    return name != "offscreen" && name != "dummy";
  }
  const char* wanted = SDL_getenv("SDL_VIDEODRIVER");
  if (wanted != nullptr && (std::string(wanted) == "offscreen" || std::string(wanted) == "dummy")) {
    return false;
  }
  return SDL_getenv("DISPLAY") != nullptr || SDL_getenv("WAYLAND_DISPLAY") != nullptr;
}

}  // namespace

void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view message) {
  {
    std::lock_guard lock(HookMutex());
    if (Hook()) {
      Hook()(type, message);
      return;
    }
  }
  // Without a display there is no box: the caller's log line, on standard error, is the
  // one place the user reads the text.
  if (HasDisplay()) {
    std::string text(message);
    SDL_ShowSimpleMessageBox(SdlFlags(type), program_invocation_short_name, text.c_str(), nullptr);
  }
}

void SetMessageBoxHook(MessageBoxHook hook) {
  std::lock_guard lock(HookMutex());
  Hook() = std::move(hook);
}

}  // namespace kiln
