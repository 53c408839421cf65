// Scripted pad states for headless runs (the kiln_input_script flag). One line per change:
//
//   # frame  pad  buttons       lx    ly    rx    ry    lt    rt
//     0      0    -
//     120    0    START
//     122    0    A+DPAD_UP     0.5   1.0   0     0     0     1
//
// A line holds from its frame (presented frames so far, as the frame clock counts them)
// until the next line of the same pad; a pad is connected from its first line on. Buttons
// are '-' for none or names joined by '+': DPAD_UP DPAD_DOWN DPAD_LEFT DPAD_RIGHT START
// BACK LTHUMB RTHUMB LB RB A B X Y. Sticks run from -1 to 1 (Y positive is up), triggers
// from 0 to 1; values left off are 0. '#' starts a comment. Frames may not go backwards.
#pragma once

#include <array>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/input/pad_state.h"

namespace kiln::input {

class InputScript final : public PadSource {
 public:
  using FrameCounter = std::function<uint64_t()>;

  // Parses the script text; on a fault returns none and sets `error` to
  // "<name>:<line>: <what>".
  static std::optional<InputScript> Parse(std::string_view text, const std::string& name,
                                          FrameCounter frames, std::string* error);
  static std::optional<InputScript> Load(const std::filesystem::path& path, FrameCounter frames,
                                         std::string* error);

  bool Read(uint32_t pad, PadState* state) override;

 private:
  struct Step {
    uint64_t frame;
    PadState state;
  };

  explicit InputScript(FrameCounter frames) : frames_(std::move(frames)) {}

  FrameCounter frames_;
  std::array<std::vector<Step>, kPadCount> steps_;
};

}  // namespace kiln::input
