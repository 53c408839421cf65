/*
 * Blends two node values of the same bank by a third and keeps the result for the rest of the
 * sound tick. InitCrossfadeNode stores the bank and the three indices, and GetValue pulls the
 * inputs when it is asked.
 */
#include "sound/banks/kinds/crossfade_node.h"

#include <cmath>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

float CrossfadeNode::GetValue() {
  const uint32_t tick = CurrentSoundTick();
  if (lastTick == tick) {
    return cachedValue;
  }
  // Stamped before the children are read: if evaluating them leads back here in the same tick, the
  // old cachedValue is returned and the recursion ends.
  lastTick = tick;
  const float a = ChildValue(*bank, from);
  const float b = ChildValue(*bank, to);
  const float t = ChildValue(*bank, mix);
  const float rest = 1.0f - t;
  if (exponent == 1.0f) {
    cachedValue = std::fma(t, b, rest * a);
  } else {
    const auto faded = static_cast<float>(std::pow(double{rest}, double{exponent}));
    const auto raised = static_cast<float>(std::pow(double{t}, double{exponent}));
    cachedValue = std::fma(b, raised, a * faded);
  }
  return cachedValue;
}

void InitCrossfadeNode(CrossfadeNode& node, const uint8_t* data, SoundBank& bank,
                       uint32_t /*offset*/) {
  node.bank = &bank;
  node.from = RecordIndex(data, 4);
  node.to = RecordIndex(data, 6);
  node.mix = RecordIndex(data, 8);
  // A read while the tick count is still 0 matches this stamp and returns 0.0 without evaluating.
  node.lastTick = 0;
  node.cachedValue = 0.0f;
  node.exponent = LoadBeFloat(data + 12);
  node.name = LoadNodeName(bank, LoadBe32(data));
}

}  // namespace starvane::sound
