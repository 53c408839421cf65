#include "sound/banks/kinds/effect_param_layouts.h"

#include <array>

namespace starvane::sound {
namespace {

constexpr uint32_t Bits(std::initializer_list<uint32_t> inputs) {
  uint32_t mask = 0;
  for (const uint32_t input : inputs) {
    mask |= 1u << input;
  }
  return mask;
}

// Input i feeds parameter i; the switch follows the last input.
constexpr EffectParamLayout Direct(int32_t type_id, uint32_t inputs, uint32_t optional,
                                   bool sends_switch = true) {
  EffectParamLayout layout;
  layout.typeId = type_id;
  layout.inputCount = inputs;
  layout.optionalInputs = optional;
  layout.sendCount = inputs;
  for (uint32_t i = 0; i < inputs; ++i) {
    layout.sends[i] = {static_cast<uint8_t>(i), static_cast<uint8_t>(i)};
  }
  layout.switchParameter = sends_switch ? static_cast<int32_t>(inputs) : -1;
  return layout;
}

// The coefficient sets: `groups` groups of six parameters. The first five inputs of each
// group feed its first five parameters, group after group; the last `groups` inputs feed
// the sixth parameter of each group and may be empty, as may input 0. The parameter after
// the groups is never sent and the one after it carries the switch.
constexpr EffectParamLayout Grouped(int32_t type_id, uint32_t groups) {
  EffectParamLayout layout;
  layout.typeId = type_id;
  layout.inputCount = 6 * groups;
  layout.optionalInputs = 1u;
  for (uint32_t g = 0; g < groups; ++g) {
    for (uint32_t k = 0; k < 5; ++k) {
      layout.sends[layout.sendCount++] = {static_cast<uint8_t>(5 * g + k),
                                          static_cast<uint8_t>(6 * g + k)};
    }
  }
  for (uint32_t g = 0; g < groups; ++g) {
    const uint32_t input = 5 * groups + g;
    layout.sends[layout.sendCount++] = {static_cast<uint8_t>(input),
                                        static_cast<uint8_t>(6 * g + 5)};
    layout.optionalInputs |= 1u << input;
  }
  layout.switchParameter = static_cast<int32_t>(6 * groups + 1);
  return layout;
}

// The block kinds: inputs only.
constexpr EffectParamLayout Block(int32_t type_id, uint32_t inputs, uint32_t optional) {
  EffectParamLayout layout;
  layout.typeId = type_id;
  layout.inputCount = inputs;
  layout.optionalInputs = optional;
  return layout;
}

constexpr std::array kLayouts = {
    Direct(29, 6, Bits({0, 5})),
    Direct(30, 3, Bits({0, 2})),
    Direct(31, 3, Bits({0, 2})),
    Direct(32, 3, Bits({0, 2}), false),
    Direct(33, 4, Bits({0, 3})),
    Direct(34, 4, Bits({0, 3})),
    Direct(35, 4, Bits({0, 3})),
    Block(38, 21, Bits({9, 10, 11, 12})),
    Grouped(46, 3),
    Grouped(47, 4),
    Block(48, 12, 0),
    Direct(49, 5, Bits({0, 1, 2, 3, 4})),
};

}  // namespace

const EffectParamLayout* FindEffectParamLayout(int32_t type_id) {
  for (const EffectParamLayout& layout : kLayouts) {
    if (layout.typeId == type_id) {
      return &layout;
    }
  }
  return nullptr;
}

}  // namespace starvane::sound
