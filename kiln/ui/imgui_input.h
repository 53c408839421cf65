// Input for ImGui, handed from the UI thread (where the window's events arrive) to the
// drawing thread (where ImGui runs inside Present).
#pragma once

#include <cstdint>
#include <deque>
#include <mutex>
#include <string>

#include <imgui.h>

#include "kiln/ui/ui_event.h"

namespace kiln::ui {

class ImGuiInputQueue {
 public:
  // UI thread.
  void PushKey(const KeyEvent& event, bool down);
  void PushText(const char* utf8);
  void PushMouseMove(int32_t x, int32_t y);
  void PushMouseButton(const MouseEvent& event, bool down);
  void PushMouseWheel(float x, float y);

  // Drawing thread, before ImGui::NewFrame. Applies the queued input in order, but stops
  // before an event that would undo a key or button change made in this call, so a press
  // and release that arrived between two frames still lasts one frame.
  void Apply(ImGuiIO& io);

  // The ImGui key map of 1.86 for SDL scancodes (KeysDown is indexed by scancode).
  static void SetKeyMap(ImGuiIO& io);

 private:
  enum class Kind : uint8_t { kKey, kText, kMouseMove, kMouseButton, kMouseWheel };
  struct Entry {
    Kind kind = Kind::kKey;
    bool down = false;
    uint32_t code = 0;  // scancode or ImGui mouse button
    bool shift = false, ctrl = false, alt = false, super = false;
    float x = 0.0f;
    float y = 0.0f;
    std::string text;
  };
  void Push(Entry entry);

  std::mutex mutex_;
  std::deque<Entry> entries_;
};

}  // namespace kiln::ui
