/*
 * Runs the UI thread's loop: it waits for an SDL event, passes it to the handlers, then runs the
 * pending functions. Pending work wakes the loop through an SDL event type registered for this
 * alone, which the handlers do not see.
 */
#include "kiln/ui/sdl_windowed_app_context.h"

#include <algorithm>

#include "kiln/chrono/frame_clock.h"
#include "kiln/ui/window.h"

namespace kiln::ui {

SDLWindowedAppContext::~SDLWindowedAppContext() {
  // Zero means none was added. The handler captures this, so it must be removed before the object
  // goes.
  if (frame_limit_handler_id_ != 0) {
    chrono::RemoveFrameLimitHandler(frame_limit_handler_id_);
  }
  if (initialized_) {
    SDL_QuitSubSystem(SDL_INIT_EVENTS);
  }
}

bool SDLWindowedAppContext::Initialize() {
  if (SDL_InitSubSystem(SDL_INIT_EVENTS) != 0) {
    return false;
  }
  // Set before the next step can fail, so the destructor still shuts the event system down.
  initialized_ = true;
  wake_event_type_ = SDL_RegisterEvents(1);
  if (wake_event_type_ == static_cast<uint32_t>(-1)) {
    return false;
  }
  // The limit is read when it is reached, so a configuration file loaded later still sets it.
  frame_limit_handler_id_ = chrono::AddFrameLimitHandler(
      [this] { CallInUIThreadDeferred([this] { CloseAfterFrameLimit(); }); });
  return true;
}

int SDLWindowedAppContext::RunMainMessageLoop() {
  // Runs what was queued before the loop began; a quit requested here skips the loop altogether.
  ExecutePendingFunctionsFromUIThread();
  while (!quit_requested_) {
    SDL_Event event;
    if (SDL_WaitEvent(&event) == 0) {
      continue;
    }
    if (event.type != wake_event_type_) {
      // Copy: a handler may add or remove handlers.
      std::vector<Handler> handlers = event_handlers_;
      // A handler removed during this pass is still called for this event; one added first hears
      // the next.
      for (const Handler& h : handlers) {
        h.handler(event);
      }
    }
    ExecutePendingFunctionsFromUIThread();
  }
  return exit_code();
}

void SDLWindowedAppContext::QuitFromUIThread() {
  // The loop tests this only after the current event's handlers and pending functions have run.
  quit_requested_ = true;
  NotifyUILoopOfPendingFunctions();
}

uint64_t SDLWindowedAppContext::AddEventHandler(EventHandler handler) {
  uint64_t id = next_handler_id_++;
  event_handlers_.push_back(Handler{id, std::move(handler)});
  return id;
}

void SDLWindowedAppContext::RemoveEventHandler(uint64_t id) {
  std::erase_if(event_handlers_, [id](const Handler& h) { return h.id == id; });
}

void SDLWindowedAppContext::AddWindow(Window* window) {
  windows_.push_back(window);
}

void SDLWindowedAppContext::RemoveWindow(Window* window) {
  std::erase(windows_, window);
}

void SDLWindowedAppContext::CloseAfterFrameLimit() {
  if (windows_.empty()) {
    QuitFromUIThread();
    return;
  }
  windows_.front()->RequestClose();
}

void SDLWindowedAppContext::NotifyUILoopOfPendingFunctions() {
  // A wake skipped here loses no work queued before the loop, which runs pending functions before
  // its first wait.
  if (!initialized_) {
    return;
  }
  SDL_Event event{};
  event.type = wake_event_type_;
  SDL_PushEvent(&event);
}

}  // namespace kiln::ui
