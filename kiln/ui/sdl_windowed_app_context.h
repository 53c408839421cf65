// The UI thread's message loop on SDL events.
#pragma once

#include <cstdint>
#include <functional>
#include <vector>

#include <SDL.h>

#include "kiln/ui/windowed_app_context.h"

namespace kiln::ui {

class SDLWindowedAppContext final : public WindowedAppContext {
 public:
  SDLWindowedAppContext() = default;
  ~SDLWindowedAppContext() override;

  // Starts SDL's event system on this thread.
  bool Initialize();
  // Dispatches SDL events until QuitFromUIThread; returns the loop's exit code.
  int RunMainMessageLoop();
  void QuitFromUIThread() override;

  // Windows and input back ends see every event the loop takes.
  using EventHandler = std::function<void(const SDL_Event& event)>;
  uint64_t AddEventHandler(EventHandler handler);
  void RemoveEventHandler(uint64_t id);

 protected:
  void NotifyUILoopOfPendingFunctions() override;

 private:
  bool initialized_ = false;
  uint32_t wake_event_type_ = 0;
  bool quit_requested_ = false;
  int exit_code_ = 0;
  struct Handler {
    uint64_t id;
    EventHandler handler;
  };
  std::vector<Handler> event_handlers_;
  uint64_t next_handler_id_ = 1;
};

}  // namespace kiln::ui
