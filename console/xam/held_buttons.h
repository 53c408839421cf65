// Buttons a system screen swallowed: while a screen is open every pad reads as idle, and a
// button held when it closes stays ignored until it is released, so the press that closed
// the screen does not also act in the title.
#pragma once

#include <array>
#include <cstdint>
#include <mutex>

namespace console::xam {

class HeldButtons {
 public:
  // The buttons of `pad` (0..3) that the title may see now.
  uint16_t Filter(uint32_t pad, uint16_t buttons, bool screen_open);

 private:
  std::mutex mutex_;
  std::array<uint16_t, 4> ignored_{};
};

}  // namespace console::xam
