// The program's window, on SDL. It is made, changed and destroyed on the UI thread; it
// hands its events to listeners there, and keeps its current size, DPI and refresh rate
// for the drawing thread to read.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <string_view>
#include <vector>

#include <SDL.h>

#include "kiln/ui/window_listener.h"

namespace kiln::ui {

class Presenter;
class SDLWindowedAppContext;
class WindowedAppContext;

struct WindowMetrics {
  uint32_t pixel_width = 0;
  uint32_t pixel_height = 0;
  uint32_t logical_width = 0;
  uint32_t logical_height = 0;
  uint32_t dpi = 96;
  uint32_t refresh_rate_hz = 60;
  bool fullscreen = false;
};

class Window {
 public:
  // The DPI at which one logical unit is one pixel.
  static constexpr uint32_t kBaseDpi = 96;

  // UI thread. The window starts hidden; Open shows it. Null (logged) when SDL cannot make
  // one or the context is not the SDL one.
  static std::unique_ptr<Window> Create(WindowedAppContext& context, std::string_view title,
                                        uint32_t width, uint32_t height);
  ~Window();
  Window(const Window&) = delete;
  Window& operator=(const Window&) = delete;

  WindowedAppContext& app_context() const;
  SDL_Window* sdl_window() const { return sdl_window_; }

  // UI thread.
  bool Open();
  void SetTitle(std::string_view title);
  void AddListener(WindowListener* listener);
  void RemoveListener(WindowListener* listener);
  void AddInputListener(WindowInputListener* listener, uint32_t z_order);
  void RemoveInputListener(WindowInputListener* listener);
  // The presenter that paints into this window, or none.
  void SetPresenter(Presenter* presenter);
  Presenter* presenter() const { return presenter_; }

  // Any thread; the change happens on the UI thread.
  void SetFullscreen(bool fullscreen);
  // Any thread: tells the listeners the window is closing, exactly as the user's close.
  void RequestClose();

  // Any thread.
  WindowMetrics metrics() const;

 private:
  Window(SDLWindowedAppContext& context, SDL_Window* sdl_window);

  void HandleEvent(const SDL_Event& event);
  void HandleWindowEvent(const SDL_WindowEvent& event);
  void DispatchClosing();
  void DispatchKey(const SDL_KeyboardEvent& event);
  void DispatchText(const SDL_TextInputEvent& event);
  void DispatchMouse(const SDL_Event& event);
  // Re-reads the sizes and DPI; true when the DPI changed.
  bool UpdateMetrics();
  void NotifyResize();
  // Runs `function` on the UI thread while the window still exists.
  void PostToUIThread(std::function<void(Window&)> function);

  template <typename Event, typename Method>
  void DispatchToListeners(Event& event, Method method);
  template <typename Event, typename Method>
  void DispatchToInputListeners(Event& event, Method method);

  SDLWindowedAppContext* context_;
  SDL_Window* sdl_window_;
  uint32_t window_id_;
  Presenter* presenter_ = nullptr;
  std::vector<WindowListener*> listeners_;
  struct InputListener {
    WindowInputListener* listener;
    uint32_t z_order;
  };
  std::vector<InputListener> input_listeners_;
  uint64_t event_handler_id_ = 0;
  // Lets work posted to the UI thread find out that the window is gone.
  std::shared_ptr<Window*> self_;
  mutable std::mutex metrics_mutex_;
  WindowMetrics metrics_;
};

}  // namespace kiln::ui
