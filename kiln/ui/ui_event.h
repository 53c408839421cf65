// Events a window hands to its listeners. Listeners run on the UI thread.
#pragma once

#include <cstdint>

#include <SDL.h>

namespace kiln::ui {

class Window;

struct UIEvent {
  Window* window = nullptr;
};

struct SizeEvent : UIEvent {
  // 1 while the window is full screen, else 0.
  uint32_t fullscreen = 0;
};

struct KeyEvent : UIEvent {
  SDL_Scancode scancode = SDL_SCANCODE_UNKNOWN;
  bool repeat = false;
  bool shift = false;
  bool ctrl = false;
  bool alt = false;
  bool super = false;
  // Set by a listener that used the event; later listeners do not see it.
  bool handled = false;
};

struct TextEvent : UIEvent {
  const char* utf8 = "";
  bool handled = false;
};

enum class MouseButton : uint8_t { kNone, kLeft, kRight, kMiddle, kX1, kX2 };

struct MouseEvent : UIEvent {
  // Position in logical units from the window's top-left corner.
  int32_t x = 0;
  int32_t y = 0;
  MouseButton button = MouseButton::kNone;
  // Wheel steps, positive up and right.
  float wheel_x = 0.0f;
  float wheel_y = 0.0f;
  bool handled = false;
};

}  // namespace kiln::ui
