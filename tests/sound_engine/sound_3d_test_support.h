// What the 3-D tests share: the engine tuning they run with and a positioned node whose
// inputs answer set values and record the order they are read in.
#pragma once

#include <map>
#include <vector>

#include "sound/engine/sound_3d_model.h"

namespace starvane::testing {

// Half factor and front level 0.5, spread distance 1, the listener constants of the title
// data except an effect-curve factor of 0.5, so its step shows.
void Use3DTestTuning();

class FakePositioned : public PositionedSound {
 public:
  FakePositioned() { inputs.fill(-1); }
  ~FakePositioned() = default;

  // Input `slot` reads `value` (as node 100 + slot).
  void Set(Sound3DInput slot, float value) {
    inputs[slot] = static_cast<int16_t>(100 + slot);
    values[inputs[slot]] = value;
  }
  float InputValue(int16_t node) override {
    reads.push_back(static_cast<Sound3DInput>(node - 100));
    return values.at(node);
  }
  float BankLevel() const override { return bankLevel; }

  float bankLevel = 1.0f;
  std::map<int16_t, float> values;
  std::vector<Sound3DInput> reads;
};

}  // namespace starvane::testing
