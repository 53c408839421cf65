/*
 * Wraps one SDL window and turns SDL's events into calls on registered listeners. Create starts
 * SDL's video, makes the hidden window and passes it to the constructor, which hooks HandleEvent
 * into the app context; from then on events are matched by window id, translated and handed out.
 * Size and DPI changes refresh the metrics first, under a mutex because other threads read them,
 * and listeners are called with that mutex free. Full-screen and close requests may come from
 * other threads, so they go through PostToUIThread, which skips them once the window is gone.
 */
#include "kiln/ui/window.h"

#include <algorithm>
#include <cmath>

#include "kiln/logging/logging.h"
#include "kiln/ui/presenter.h"
#include "kiln/ui/sdl_video.h"
#include "kiln/ui/sdl_windowed_app_context.h"
#include "kiln/ui/x11_errors.h"
#include "kiln/ui/x11_start_guard.h"

namespace kiln::ui {
namespace {

uint32_t UiLog() {
  return KILN_LOG_CATEGORY("ui");
}

// A button outside these five still reaches the input listeners, as kNone, so a press or release
// can carry kNone too.
MouseButton ButtonOf(uint8_t sdl_button) {
  switch (sdl_button) {
    case SDL_BUTTON_LEFT:
      return MouseButton::kLeft;
    case SDL_BUTTON_RIGHT:
      return MouseButton::kRight;
    case SDL_BUTTON_MIDDLE:
      return MouseButton::kMiddle;
    case SDL_BUTTON_X1:
      return MouseButton::kX1;
    case SDL_BUTTON_X2:
      return MouseButton::kX2;
    default:
      return MouseButton::kNone;
  }
}

}  // namespace

std::unique_ptr<Window> Window::Create(WindowedAppContext& context, std::string_view title,
                                       uint32_t width, uint32_t height) {
  // Checked before anything is started, so a wrong context needs no cleanup. The SDL type is
  // needed for its window flags and its event handlers.
  auto* sdl_context = dynamic_cast<SDLWindowedAppContext*>(&context);
  if (sdl_context == nullptr) {
    KILN_LOG_ERROR(UiLog(), "Windows need the SDL app context");
    return nullptr;
  }
  if (std::optional<std::string> failure = InitSdlVideo()) {
    KILN_LOG_ERROR(UiLog(), "SDL video start failed: {}", *failure);
    return nullptr;
  }
  // SDL wants a null-terminated title, which a string_view does not promise.
  std::string title_text(title);
  uint32_t flags = SDL_WINDOW_HIDDEN | SDL_WINDOW_RESIZABLE | SDL_WINDOW_ALLOW_HIGHDPI |
                   sdl_context->window_flags();
  SDL_Window* sdl_window = nullptr;
  // An OpenGL window's visual comes from the GL driver.
  CallWatchingTheDisplay([&] {
    sdl_window =
        SDL_CreateWindow(title_text.c_str(), SDL_WINDOWPOS_CENTERED, SDL_WINDOWPOS_CENTERED,
                         static_cast<int>(width), static_cast<int>(height), flags);
  });
  if (sdl_window == nullptr) {
    KILN_LOG_ERROR(UiLog(), "SDL window creation failed: {}", SDL_GetError());
    // Gives back the video start made above, as there is no Window whose destructor would do it.
    // The error text is logged first, while it is still the one from the failed creation.
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    return nullptr;
  }
  return std::unique_ptr<Window>(new Window(*sdl_context, sdl_window));
}

// The metrics are read before the handler is registered, so the first event is compared with the
// window's own DPI and not the default 96. The handler captures this, so it has to be removed
// before the object goes.
Window::Window(SDLWindowedAppContext& context, SDL_Window* sdl_window)
    : context_(&context),
      sdl_window_(sdl_window),
      window_id_(SDL_GetWindowID(sdl_window)),
      self_(std::make_shared<Window*>(this)) {
  UpdateMetrics();
  event_handler_id_ = context_->AddEventHandler([this](const SDL_Event& e) { HandleEvent(e); });
  context_->AddWindow(this);
  SetX11GameWindow(sdl_window_);
}

// Takes the window out of use while the SDL window still exists: the presenter is detached, the
// context drops the window and its event handler, and only then is the SDL window destroyed and
// the video subsystem released.
Window::~Window() {
  SetPresenter(nullptr);
  context_->RemoveWindow(this);
  context_->RemoveEventHandler(event_handler_id_);
  // Cleared before the destroy, so a BadWindow error for this window no longer ends the run.
  SetX11GameWindow(nullptr);
  SDL_DestroyWindow(sdl_window_);
  SDL_QuitSubSystem(SDL_INIT_VIDEO);
}

WindowedAppContext& Window::app_context() const {
  return *context_;
}

// The metrics are read again after showing, so a listener that asks for them in OnOpened gets the
// values of the shown window.
bool Window::Open() {
  SDL_ShowWindow(sdl_window_);
  UpdateMetrics();
  UIEvent event{this};
  DispatchToListeners(event, &WindowListener::OnOpened);
  return true;
}

void Window::SetTitle(std::string_view title) {
  std::string text(title);
  SDL_SetWindowTitle(sdl_window_, text.c_str());
}

void Window::AddListener(WindowListener* listener) {
  listeners_.push_back(listener);
}

// Removes each entry for the listener, so one that was added twice is gone after a single call.
void Window::RemoveListener(WindowListener* listener) {
  std::erase(listeners_, listener);
}

// Keeps the list sorted from the highest z-order down, the order in which input is offered. Equal
// z-orders stay in the order they were added: with 10, 5, 5, 1 in the list, a new 5 goes in just
// before the 1.
void Window::AddInputListener(WindowInputListener* listener, uint32_t z_order) {
  auto it =
      std::upper_bound(input_listeners_.begin(), input_listeners_.end(), z_order,
                       [](uint32_t z, const InputListener& entry) { return z > entry.z_order; });
  input_listeners_.insert(it, InputListener{listener, z_order});
}

void Window::RemoveInputListener(WindowInputListener* listener) {
  std::erase_if(input_listeners_,
                [listener](const InputListener& entry) { return entry.listener == listener; });
}

// The old presenter is told to let go before the new one is given the window. Setting the current
// presenter again does nothing.
void Window::SetPresenter(Presenter* presenter) {
  if (presenter_ == presenter) {
    return;
  }
  if (presenter_ != nullptr) {
    presenter_->SetWindow(nullptr);
  }
  presenter_ = presenter;
  if (presenter_ != nullptr) {
    presenter_->SetWindow(this);
  }
}

void Window::SetFullscreen(bool fullscreen) {
  PostToUIThread([fullscreen](Window& window) {
    // The desktop kind of full screen takes the desktop's size without switching the display mode.
    // If the switch fails, the metrics stay as they were and no listener is called.
    if (SDL_SetWindowFullscreen(window.sdl_window_,
                                fullscreen ? SDL_WINDOW_FULLSCREEN_DESKTOP : 0) != 0) {
      KILN_LOG_ERROR(UiLog(), "Full-screen switch failed: {}", SDL_GetError());
      return;
    }
    window.NotifyResize();
  });
}

void Window::RequestClose() {
  PostToUIThread([](Window& window) { window.DispatchClosing(); });
}

WindowMetrics Window::metrics() const {
  std::lock_guard lock(metrics_mutex_);
  return metrics_;
}

// The queued work holds only a weak reference, so it does not keep self_ alive: after the window's
// destruction lock() gives null and the function is skipped. The window is also destroyed on the
// UI thread, so it cannot vanish between the check and the call. When called on the UI thread, the
// function runs before this returns.
void Window::PostToUIThread(std::function<void(Window&)> function) {
  std::weak_ptr<Window*> weak = self_;
  context_->CallInUIThread([weak, function = std::move(function)] {
    if (std::shared_ptr<Window*> self = weak.lock()) {
      function(**self);
    }
  });
}

bool Window::UpdateMetrics() {
  int logical_w = 0;
  int logical_h = 0;
  int pixel_w = 0;
  int pixel_h = 0;
  SDL_GetWindowSize(sdl_window_, &logical_w, &logical_h);
  SDL_GetWindowSizeInPixels(sdl_window_, &pixel_w, &pixel_h);
  // The DPI is the ratio of pixels to SDL's window size: 1920 pixels across a width of 1280 give
  // 96 * 1920 / 1280 = 144. A zero width leaves it at 96, which also keeps the division below away
  // from zero.
  uint32_t dpi = kBaseDpi;
  if (logical_w > 0 && pixel_w > 0) {
    dpi = static_cast<uint32_t>(std::lround(double(kBaseDpi) * pixel_w / logical_w));
  }
  SDL_DisplayMode mode{};
  int display = SDL_GetWindowDisplayIndex(sdl_window_);
  // Stands in when the display cannot be found or reports no rate.
  uint32_t refresh = 60;
  if (display >= 0 && SDL_GetDesktopDisplayMode(display, &mode) == 0 && mode.refresh_rate > 0) {
    refresh = static_cast<uint32_t>(mode.refresh_rate);
  }
  // Logical units follow from the pixels and the DPI, so both always agree.
  auto logical = [dpi](int pixels) {
    // Rounds up, so a size that is not zero never becomes zero: at 144 DPI, 1920 pixels give 1280
    // units, 1001 give 668 and 1 gives 1.
    return static_cast<uint32_t>(
        std::ceil(double(std::max(pixels, 0)) * kBaseDpi / static_cast<double>(dpi)));
  };
  std::lock_guard lock(metrics_mutex_);
  // Compared before the old value is overwritten below.
  bool dpi_changed = metrics_.dpi != dpi;
  metrics_.pixel_width = static_cast<uint32_t>(std::max(pixel_w, 0));
  metrics_.pixel_height = static_cast<uint32_t>(std::max(pixel_h, 0));
  metrics_.logical_width = logical(pixel_w);
  metrics_.logical_height = logical(pixel_h);
  metrics_.dpi = dpi;
  metrics_.refresh_rate_hz = refresh;
  // The desktop full-screen flag contains this bit, so the test covers the mode SetFullscreen
  // uses.
  metrics_.fullscreen = (SDL_GetWindowFlags(sdl_window_) & SDL_WINDOW_FULLSCREEN) != 0;
  return dpi_changed;
}

// Listeners hear of the new size before the new DPI, and both calls find the metrics already
// updated. The metrics mutex is not held during the calls, so a listener may call metrics()
// itself.
void Window::NotifyResize() {
  bool dpi_changed = UpdateMetrics();
  SizeEvent event;
  event.window = this;
  event.fullscreen = metrics().fullscreen ? 1 : 0;
  DispatchToListeners(event, &WindowListener::OnResize);
  if (dpi_changed) {
    UIEvent dpi_event{this};
    DispatchToListeners(dpi_event, &WindowListener::OnDpiChanged);
  }
}

template <typename Event, typename Method>
void Window::DispatchToListeners(Event& event, Method method) {
  // Copy: a listener may add or remove listeners.
  std::vector<WindowListener*> listeners = listeners_;
  for (WindowListener* listener : listeners) {
    (listener->*method)(event);
  }
}

template <typename Event, typename Method>
void Window::DispatchToInputListeners(Event& event, Method method) {
  std::vector<InputListener> listeners = input_listeners_;
  for (const InputListener& entry : listeners) {
    (entry.listener->*method)(event);
    // The first listener to set handled ends the round, so those with a lower z-order do not see
    // the event.
    if (event.handled) {
      return;
    }
  }
}

// Only tells the listeners; the window stays open until its owner destroys it.
void Window::DispatchClosing() {
  UIEvent event{this};
  DispatchToListeners(event, &WindowListener::OnClosing);
}

void Window::HandleEvent(const SDL_Event& event) {
  // Events pushed without a window id (synthetic ones) belong to the only window.
  auto mine = [this](uint32_t id) { return id == window_id_ || id == 0; };
  switch (event.type) {
    // A quit event carries no window id, so it is taken without the check.
    case SDL_QUIT:
      DispatchClosing();
      return;
    case SDL_WINDOWEVENT:
      if (mine(event.window.windowID)) {
        HandleWindowEvent(event.window);
      }
      return;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
      if (mine(event.key.windowID)) {
        DispatchKey(event.key);
      }
      return;
    case SDL_TEXTINPUT:
      if (mine(event.text.windowID)) {
        DispatchText(event.text);
      }
      return;
    case SDL_MOUSEMOTION:
      if (mine(event.motion.windowID)) {
        DispatchMouse(event);
      }
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      if (mine(event.button.windowID)) {
        DispatchMouse(event);
      }
      return;
    case SDL_MOUSEWHEEL:
      if (mine(event.wheel.windowID)) {
        DispatchMouse(event);
      }
      return;
    default:
      return;
  }
}

void Window::HandleWindowEvent(const SDL_WindowEvent& event) {
  UIEvent ui_event{this};
  switch (event.event) {
    case SDL_WINDOWEVENT_SIZE_CHANGED:
      NotifyResize();
      return;
    case SDL_WINDOWEVENT_DISPLAY_CHANGED:
      // A move to another display can change the DPI or refresh rate without a resize, so OnResize
      // is not called here. The refresh rate is stored even when the DPI is the same.
      if (UpdateMetrics()) {
        DispatchToListeners(ui_event, &WindowListener::OnDpiChanged);
      }
      return;
    case SDL_WINDOWEVENT_MINIMIZED:
      DispatchToListeners(ui_event, &WindowListener::OnMinimized);
      return;
    case SDL_WINDOWEVENT_RESTORED:
      DispatchToListeners(ui_event, &WindowListener::OnRestored);
      return;
    case SDL_WINDOWEVENT_FOCUS_GAINED:
      DispatchToListeners(ui_event, &WindowListener::OnGotFocus);
      return;
    case SDL_WINDOWEVENT_FOCUS_LOST:
      DispatchToListeners(ui_event, &WindowListener::OnLostFocus);
      return;
    case SDL_WINDOWEVENT_CLOSE:
      DispatchClosing();
      return;
    default:
      return;
  }
}

// The KMOD masks cover the left and right keys together. A held key arrives as further key-down
// events with repeat set.
void Window::DispatchKey(const SDL_KeyboardEvent& event) {
  KeyEvent key;
  key.window = this;
  key.scancode = event.keysym.scancode;
  key.repeat = event.repeat != 0;
  key.shift = (event.keysym.mod & KMOD_SHIFT) != 0;
  key.ctrl = (event.keysym.mod & KMOD_CTRL) != 0;
  key.alt = (event.keysym.mod & KMOD_ALT) != 0;
  key.super = (event.keysym.mod & KMOD_GUI) != 0;
  if (event.type == SDL_KEYDOWN) {
    DispatchToInputListeners(key, &WindowInputListener::OnKeyDown);
  } else {
    DispatchToInputListeners(key, &WindowInputListener::OnKeyUp);
  }
}

void Window::DispatchText(const SDL_TextInputEvent& event) {
  TextEvent text;
  text.window = this;
  // Points into the SDL event, so a listener that needs the text after its call returns must copy
  // it.
  text.utf8 = event.text;
  DispatchToInputListeners(text, &WindowInputListener::OnKeyChar);
}

// Fills only the fields its event type has: a move leaves the button at kNone, and a wheel step
// leaves x and y at 0.
void Window::DispatchMouse(const SDL_Event& event) {
  MouseEvent mouse;
  mouse.window = this;
  switch (event.type) {
    case SDL_MOUSEMOTION:
      mouse.x = event.motion.x;
      mouse.y = event.motion.y;
      DispatchToInputListeners(mouse, &WindowInputListener::OnMouseMove);
      return;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
      mouse.x = event.button.x;
      mouse.y = event.button.y;
      mouse.button = ButtonOf(event.button.button);
      if (event.type == SDL_MOUSEBUTTONDOWN) {
        DispatchToInputListeners(mouse, &WindowInputListener::OnMouseDown);
      } else {
        DispatchToInputListeners(mouse, &WindowInputListener::OnMouseUp);
      }
      return;
    case SDL_MOUSEWHEEL:
      // The precise values keep the fractions of a step that smooth-scrolling devices send.
      mouse.wheel_x = event.wheel.preciseX;
      mouse.wheel_y = event.wheel.preciseY;
      DispatchToInputListeners(mouse, &WindowInputListener::OnMouseWheel);
      return;
    default:
      return;
  }
}

}  // namespace kiln::ui
