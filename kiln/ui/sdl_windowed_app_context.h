// The UI thread's message loop on SDL events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <SDL.h>

#include "kiln/ui/windowed_app_context.h"

namespace kiln::ui {

class Window;

class SDLWindowedAppContext final : public WindowedAppContext {
 public:
  SDLWindowedAppContext() = default;
  ~SDLWindowedAppContext() override;

  // Starts SDL's event system on this thread, and the kiln_exit_after_frames hook (the
  // window closes after the limit's frame).
  bool Initialize();
  // Dispatches SDL events until QuitFromUIThread; returns the loop's exit code.
  int RunMainMessageLoop();
  void QuitFromUIThread() override;

  // Windows and input back ends see every event the loop takes.
  using EventHandler = std::function<void(const SDL_Event& event)>;
  uint64_t AddEventHandler(EventHandler handler);
  void RemoveEventHandler(uint64_t id);

  // SDL window flags every later window is made with (a graphics system asks for
  // SDL_WINDOW_OPENGL before the window exists).
  void AddWindowFlags(uint32_t flags) { window_flags_ |= flags; }
  uint32_t window_flags() const { return window_flags_; }

  // Windows register themselves (UI thread).
  void AddWindow(Window* window);
  void RemoveWindow(Window* window);

 protected:
  void NotifyUILoopOfPendingFunctions() override;

 private:
  // After the frame limit: close the first window as its user would, else end the loop.
  void CloseAfterFrameLimit();

  bool initialized_ = false;
  uint32_t wake_event_type_ = 0;
  bool quit_requested_ = false;
  struct Handler {
    uint64_t id;
    EventHandler handler;
  };
  std::vector<Handler> event_handlers_;
  uint64_t next_handler_id_ = 1;
  uint32_t window_flags_ = 0;
  std::vector<Window*> windows_;
  uint64_t frame_limit_handler_id_ = 0;
};

}  // namespace kiln::ui
