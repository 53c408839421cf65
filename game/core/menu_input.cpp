/*
 * Turns raw controller values into menu action bits through one table of inputs, thresholds and
 * actions. GatherMenuInput chooses the controllers to poll from the game flow state, and
 * ReadMenuActions walks the table for each of them. The thresholds start at zero, so SetMenuTuning
 * has to supply bound values before the first read. The pressed bits are not worked out here and
 * stay 0.
 */
#include "game/core/menu_input.h"

#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"

namespace starvane {
namespace {

// The inputs that raise each action, in the order they are read.
struct ActionSource {
  uint32_t id;
  bool negative;  // raised below the negative threshold rather than above the press one
  uint32_t action;
};

// Rows that share an action are ORed together, so the stick and the D-pad can both raise
// kMenuLeft. An axis takes two rows, one for each direction.
constexpr ActionSource kActionSources[] = {
    {kInputStart, false, kMenuStart},
    {kInputA, false, kMenuA},
    {kInputBack, false, kMenuBack},
    {kInputB, false, kMenuBack},
    {kInputX, false, kMenuX},
    {kInputY, false, kMenuY},
    {kInputLeftStickX, true, kMenuLeft},
    {kInputLeftStickX, false, kMenuRight},
    {kInputLeftStickY, true, kMenuUp},
    {kInputLeftStickY, false, kMenuDown},
    {kInputDpadHorizontal, true, kMenuLeft},
    {kInputDpadHorizontal, false, kMenuRight},
    {kInputDpadVertical, true, kMenuUp},
    {kInputDpadVertical, false, kMenuDown},
    {kInputLeftShoulder, false, kMenuLB},
    {kInputRightShoulder, false, kMenuRB},
    {kInputLeftTrigger, false, kMenuLT},
    {kInputRightTrigger, false, kMenuRT},
};

MenuTuning tuning;

}  // namespace

MenuTuning BindMenuTuning(const TitleData& data) {
  return MenuTuning{
      .pressThreshold = data.GetFloat("menu.press_threshold"),
      .negativeThreshold = data.GetFloat("menu.negative_threshold"),
  };
}

void SetMenuTuning(const MenuTuning& value) {
  tuning = value;
}

uint32_t ReadMenuActions(int32_t index) {
  const ControllerState* controller = GetController(index);
  if (controller == nullptr) {
    return 0;
  }
  uint32_t bits = 0;
  for (const ActionSource& source : kActionSources) {
    float value = GetInputValue(controller, source.id);
    // Both comparisons are strict: a value exactly on its threshold raises nothing.
    bool raised =
        source.negative ? value < tuning.negativeThreshold : value > tuning.pressThreshold;
    if (raised) {
      bits |= source.action;
    }
  }
  return bits;
}

MenuInput GatherMenuInput() {
  const GameFlowState& flow = GetGameFlowState();
  MenuInput input;
  auto poll = [&](int32_t controller) {
    uint32_t bits = ReadMenuActions(controller);
    input.held |= bits;
    // A later controller overwrites an earlier one: if 0 and 2 both hold A, the result is
    // controller 2, while held merges the bits of both.
    if ((bits & (kMenuStart | kMenuA)) != 0) {
      input.controller = controller;
    }
  };
  if (flow.InGame()) {
    poll(flow.playingController);
  } else if (flow.claimedController != -1) {
    poll(flow.claimedController);
  } else {
    for (int32_t controller = 0; controller < kControllerCount; ++controller) {
      poll(controller);
    }
  }
  return input;
}

}  // namespace starvane
