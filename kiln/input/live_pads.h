// Live pads: up to four SDL game controllers, taken in the order they are plugged in and
// kept on their pad while plugged, and a keyboard pad that plays on pad 0 beside any
// controller there. Events arrive on the UI thread; reads come from the title's threads.
//
// Keyboard pad (by key position, US layout names): W A S D left stick; arrow keys right
// stick; Return START; Backspace BACK; Space A; Escape B; X X; Y Y; Q LB; E RB;
// Left Shift LT; Right Shift RT.
//
// Presses latch: a key or controller button pressed since a pad's last read counts as down
// for that read, even when it was released again before it, so a tap shorter than a frame
// still reaches the title.
#pragma once

#include <SDL.h>

#include <array>
#include <mutex>
#include <set>

#include "kiln/input/pad_state.h"

namespace kiln::input {

class LivePads final : public PadSource {
 public:
  // Starts SDL's game controller support (UI thread); without it only the keyboard pad
  // plays.
  explicit LivePads(bool keyboard_pad);
  ~LivePads() override;
  LivePads(const LivePads&) = delete;
  LivePads& operator=(const LivePads&) = delete;

  bool Read(uint32_t pad, PadState* state) override;
  void HandleEvent(const SDL_Event& event) override;

 private:
  struct Controller {
    SDL_GameController* device = nullptr;
    SDL_JoystickID instance = -1;
    PadState state;
    uint16_t pressed_since_read = 0;
  };

  void AddController(int device_index);
  void RemoveController(SDL_JoystickID instance);
  Controller* FindController(SDL_JoystickID instance);
  // The keys down now or pressed since the last read of pad 0.
  PadState KeyboardState() const;

  const bool keyboard_pad_;
  bool controllers_started_ = false;
  mutable std::mutex mutex_;
  std::array<Controller, kPadCount> pads_;
  std::set<SDL_Scancode> keys_down_;
  std::set<SDL_Scancode> keys_pressed_since_read_;
};

}  // namespace kiln::input
