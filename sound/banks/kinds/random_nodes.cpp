/*
 * Draws random integers and floats into each node's variable slot when triggered; reads return the
 * held value until the next draw. All draws step one state word in SoundGlobals, so a draw by one
 * node changes what the next one gets. The kinds with input nodes read and order their bounds at
 * each trigger, the fixed kinds order theirs once at load, because both Draw methods expect the
 * lower bound first.
 */
#include "sound/banks/kinds/random_nodes.h"

#include <algorithm>
#include <cmath>

#include "sound/banks/kinds/kind_tuning.h"
#include "sound/engine/sound_engine.h"
#include "translation/trap.h"

namespace starvane::sound {

uint32_t NextSoundRandom() {
  uint32_t& state = SoundGlobals().soundRandomState;
  // Unsigned arithmetic supplies the wrap: from state 0 the product 7259306027 becomes 2964338731.
  state = (state + 99923u) * 72649u;
  return state;
}

int32_t IntegerRandomNode::DrawOne(int32_t low, int32_t high) {
  // Counting in unsigned arithmetic avoids signed overflow on wide ranges. Bounds -2 and 3 give n
  // = 6, and a state of 20 then gives 20 % 6 = 2, hence the value 0. Only the full 32-bit range
  // wraps n to 0, where the modulo would divide by zero.
  const uint32_t n = static_cast<uint32_t>(high) - static_cast<uint32_t>(low) + 1u;
  const uint32_t state = NextSoundRandom();
  if (n == 0 && trapReported == 0) {
    trapReported = 1;
    translation::GuestContext ctx{};
    translation::ppc_trap(ctx, nullptr, translation::kTrapConditional);
  }
  return static_cast<int32_t>(static_cast<uint32_t>(low) + (n == 0 ? state : state % n));
}

void IntegerRandomNode::Draw(uint16_t op, int32_t low, int32_t high) {
  const auto current = static_cast<int32_t>(SlotWord(0));
  int32_t value = low;
  switch (static_cast<int16_t>(op)) {
    case 0:
      value = low == high ? low : DrawOne(low, high);
      break;
    case 1:
      if (low == high) {
        value = low;
      } else if (static_cast<uint32_t>(high) - static_cast<uint32_t>(low) == 1u) {
        // A current value outside the pair, such as the 0 set at load with bounds 5 and 6, gives
        // low.
        value = current == low ? high : low;
      } else {
        // The generator passes through every state, so a different value always comes.
        do {
          value = DrawOne(low, high);
        } while (value == current);
      }
      break;
    default:
      return;
  }
  SetSlotWord(0, static_cast<uint32_t>(value));
}

void RandomIntNode::Trigger(uint16_t op) {
  if (op != 0 && op != 1) {
    return;  // the bounds are not even read
  }
  const int32_t first = a == -1 ? 0 : RoundToInt32(ChildValue(*bank, a));
  const int32_t second = b == -1 ? 1 : RoundToInt32(ChildValue(*bank, b));
  Draw(op, std::min(first, second), std::max(first, second));
}

void FloatRandomNode::Draw(float low, float high) {
  const auto s = static_cast<float>(NextSoundRandom());
  const float span = high - low;
  const float scaled = span * s;
  // The tuning's scale shrinks the 32-bit state to a fraction of the span, and the fused step adds
  // low with a single rounding.
  SetSlotFloat(0, std::fma(scaled, GetSoundNodeKindTuning().randomUnitScale, low));
}

void RandomFloatNode::Trigger(uint16_t op) {
  if (op != 0) {
    return;
  }
  const float first = a == -1 ? 0.0f : ChildValue(*bank, a);
  const float second = b == -1 ? 1.0f : ChildValue(*bank, b);
  // A NaN bound fails this test, so the bounds then go on in the order they were read.
  if (second < first) {
    Draw(second, first);
  } else {
    Draw(first, second);
  }
}

void FixedRandomFloatNode::Trigger(uint16_t op) {
  if (op == 0) {
    Draw(low, high);
  }
}

void InitRandomIntNode(RandomIntNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.a = RecordIndex(data, 4);
  node.b = RecordIndex(data, 6);
  node.SetSlotWord(0, 0);
}

void InitFixedRandomIntNode(FixedRandomIntNode& node, const uint8_t* data, SoundBank& bank,
                            uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  const auto first = static_cast<int32_t>(LoadBe32(data + 4));
  const auto second = static_cast<int32_t>(LoadBe32(data + 8));
  node.low = std::min(first, second);
  node.high = std::max(first, second);
  node.SetSlotWord(0, 0);
}

void InitRandomFloatNode(RandomFloatNode& node, const uint8_t* data, SoundBank& bank,
                         uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  node.a = RecordIndex(data, 4);
  node.b = RecordIndex(data, 6);
  node.SetSlotFloat(0, 0.0f);
}

void InitFixedRandomFloatNode(FixedRandomFloatNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t offset) {
  LoadSlotNode(node, data, bank, offset);
  const float first = LoadBeFloat(data + 4);
  const float second = LoadBeFloat(data + 8);
  const bool swap = first > second;
  node.low = swap ? second : first;
  node.high = swap ? first : second;
  node.SetSlotFloat(0, 0.0f);
}

}  // namespace starvane::sound
