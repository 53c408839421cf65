/*
 * Carries window input from one thread to another: the Push methods turn events into entries at
 * the back of a locked deque, and Apply takes them from the front and writes them into ImGui's IO
 * state. Entries that Apply does not reach stay queued for its next call, so order is kept. Key
 * entries are indexed by SDL scancode, which ImGui can match to its own named keys only after
 * SetKeyMap has filled its table.
 */
#include "kiln/ui/imgui_input.h"

#include <bitset>

namespace kiln::ui {
namespace {

// Taken from ImGui's own arrays, so the bounds check in PushKey and the bitsets in Apply follow
// their size.
constexpr size_t kKeyCount = sizeof(ImGuiIO::KeysDown) / sizeof(ImGuiIO::KeysDown[0]);
constexpr size_t kButtonCount = sizeof(ImGuiIO::MouseDown) / sizeof(ImGuiIO::MouseDown[0]);

// ImGui numbers mouse buttons 0 left, 1 right, 2 middle, then the extras.
int ImGuiButton(MouseButton button) {
  switch (button) {
    case MouseButton::kLeft:
      return 0;
    case MouseButton::kRight:
      return 1;
    case MouseButton::kMiddle:
      return 2;
    case MouseButton::kX1:
      return 3;
    case MouseButton::kX2:
      return 4;
    case MouseButton::kNone:
      break;
  }
  // PushMouseButton drops an event with this result, so a queued button code is never negative.
  return -1;
}

}  // namespace

void ImGuiInputQueue::Push(Entry entry) {
  std::lock_guard lock(mutex_);
  entries_.push_back(std::move(entry));
}

void ImGuiInputQueue::PushKey(const KeyEvent& event, bool down) {
  // The cast turns a negative scancode into a huge value, so one comparison rejects both ends.
  // Apply indexes KeysDown without checking again.
  if (static_cast<size_t>(event.scancode) >= kKeyCount) {
    return;
  }
  Entry entry;
  entry.kind = Kind::kKey;
  entry.down = down;
  entry.code = static_cast<uint32_t>(event.scancode);
  entry.shift = event.shift;
  entry.ctrl = event.ctrl;
  entry.alt = event.alt;
  entry.super = event.super;
  Push(std::move(entry));
}

void ImGuiInputQueue::PushText(const char* utf8) {
  Entry entry;
  entry.kind = Kind::kText;
  // Copied into the entry, so the caller's buffer need not outlive this call.
  entry.text = utf8;
  Push(std::move(entry));
}

void ImGuiInputQueue::PushMouseMove(int32_t x, int32_t y) {
  Entry entry;
  entry.kind = Kind::kMouseMove;
  entry.x = static_cast<float>(x);
  entry.y = static_cast<float>(y);
  Push(std::move(entry));
}

void ImGuiInputQueue::PushMouseButton(const MouseEvent& event, bool down) {
  int button = ImGuiButton(event.button);
  if (button < 0) {
    return;
  }
  Entry entry;
  entry.kind = Kind::kMouseButton;
  entry.down = down;
  entry.code = static_cast<uint32_t>(button);
  entry.x = static_cast<float>(event.x);
  entry.y = static_cast<float>(event.y);
  Push(std::move(entry));
}

void ImGuiInputQueue::PushMouseWheel(float x, float y) {
  Entry entry;
  entry.kind = Kind::kMouseWheel;
  entry.x = x;
  entry.y = y;
  Push(std::move(entry));
}

void ImGuiInputQueue::Apply(ImGuiIO& io) {
  std::bitset<kKeyCount> keys_changed;
  std::bitset<kButtonCount> buttons_changed;
  std::lock_guard lock(mutex_);
  while (!entries_.empty()) {
    Entry& entry = entries_.front();
    switch (entry.kind) {
      case Kind::kKey:
        // With down and up queued for one key, the first call applies the down and returns here
        // with the up still at the front; the next call starts with it. A second down would stop
        // here too, once the key has changed.
        if (keys_changed[entry.code]) {
          return;
        }
        // Marked only on a real change: repeats of a key already held leave the bit clear and do
        // not hold up the queue.
        keys_changed[entry.code] = io.KeysDown[entry.code] != entry.down;
        io.KeysDown[entry.code] = entry.down;
        io.KeyShift = entry.shift;
        io.KeyCtrl = entry.ctrl;
        io.KeyAlt = entry.alt;
        io.KeySuper = entry.super;
        break;
      case Kind::kText:
        io.AddInputCharactersUTF8(entry.text.c_str());
        break;
      case Kind::kMouseMove:
        io.MousePos = ImVec2(entry.x, entry.y);
        break;
      case Kind::kMouseButton:
        if (buttons_changed[entry.code]) {
          return;
        }
        buttons_changed[entry.code] = io.MouseDown[entry.code] != entry.down;
        io.MouseDown[entry.code] = entry.down;
        // The click carries its own position, so it lands where it happened even without a move
        // event before it.
        io.MousePos = ImVec2(entry.x, entry.y);
        break;
      case Kind::kMouseWheel:
        // Added, not assigned: two steps of 1 between frames scroll by 2.
        io.MouseWheelH += entry.x;
        io.MouseWheel += entry.y;
        break;
    }
    // This ends the life of what entry refers to, so it must stay the last step.
    entries_.pop_front();
  }
}

void ImGuiInputQueue::SetKeyMap(ImGuiIO& io) {
  io.KeyMap[ImGuiKey_Tab] = SDL_SCANCODE_TAB;
  io.KeyMap[ImGuiKey_LeftArrow] = SDL_SCANCODE_LEFT;
  io.KeyMap[ImGuiKey_RightArrow] = SDL_SCANCODE_RIGHT;
  io.KeyMap[ImGuiKey_UpArrow] = SDL_SCANCODE_UP;
  io.KeyMap[ImGuiKey_DownArrow] = SDL_SCANCODE_DOWN;
  io.KeyMap[ImGuiKey_PageUp] = SDL_SCANCODE_PAGEUP;
  io.KeyMap[ImGuiKey_PageDown] = SDL_SCANCODE_PAGEDOWN;
  io.KeyMap[ImGuiKey_Home] = SDL_SCANCODE_HOME;
  io.KeyMap[ImGuiKey_End] = SDL_SCANCODE_END;
  io.KeyMap[ImGuiKey_Insert] = SDL_SCANCODE_INSERT;
  io.KeyMap[ImGuiKey_Delete] = SDL_SCANCODE_DELETE;
  io.KeyMap[ImGuiKey_Backspace] = SDL_SCANCODE_BACKSPACE;
  io.KeyMap[ImGuiKey_Space] = SDL_SCANCODE_SPACE;
  io.KeyMap[ImGuiKey_Enter] = SDL_SCANCODE_RETURN;
  io.KeyMap[ImGuiKey_Escape] = SDL_SCANCODE_ESCAPE;
  io.KeyMap[ImGuiKey_KeyPadEnter] = SDL_SCANCODE_KP_ENTER;
  io.KeyMap[ImGuiKey_A] = SDL_SCANCODE_A;
  io.KeyMap[ImGuiKey_C] = SDL_SCANCODE_C;
  io.KeyMap[ImGuiKey_V] = SDL_SCANCODE_V;
  io.KeyMap[ImGuiKey_X] = SDL_SCANCODE_X;
  io.KeyMap[ImGuiKey_Y] = SDL_SCANCODE_Y;
  io.KeyMap[ImGuiKey_Z] = SDL_SCANCODE_Z;
}

}  // namespace kiln::ui
