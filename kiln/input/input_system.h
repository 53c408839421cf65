// The runtime's input back end: the state of pads 0 to 3 as the console's controller
// query reports it, from live devices (SDL game controllers and the keyboard pad) or,
// with the kiln_input_script flag, from a script. While the active callback answers
// false (an overlay captures input) every connected pad reads at rest.
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>

#include "kiln/input/pad_state.h"

namespace kiln::ui {
class SDLWindowedAppContext;
class Window;
}  // namespace kiln::ui

namespace kiln::input {

class InputSystem {
 public:
  explicit InputSystem(std::unique_ptr<PadSource> source);
  ~InputSystem();
  InputSystem(const InputSystem&) = delete;
  InputSystem& operator=(const InputSystem&) = delete;

  // Takes the UI thread's events (UI thread; the context must outlive this system).
  void AttachContext(ui::SDLWindowedAppContext& context);
  // The same for the context of the window the keyboard pad listens in.
  void AttachWindow(ui::Window* window);

  void SetActiveCallback(std::function<bool()> is_active);

  // Fills `state` for pad `user_index`; false when no pad is connected there. The packet
  // number grows each time the reported controls change.
  bool GetState(uint32_t user_index, PadState* state);

 private:
  std::unique_ptr<PadSource> source_;
  ui::SDLWindowedAppContext* context_ = nullptr;
  uint64_t event_handler_ = 0;
  std::mutex mutex_;
  std::function<bool()> is_active_;
  std::array<PadState, kPadCount> reported_;
};

// The input system the console's controller query reads; the runtime sets it at set-up
// and clears it at shut-down. Null: no pads.
void SetActiveInputSystem(InputSystem* input);
InputSystem* GetActiveInputSystem();

// Live pads, with the keyboard pad on pad 0 unless `controllers_only` is set; the script
// of kiln_input_script instead when that flag names one. A script that cannot be read or
// parsed is logged and gives none.
std::unique_ptr<InputSystem> CreateDefaultInputSystem(bool controllers_only);

}  // namespace kiln::input
