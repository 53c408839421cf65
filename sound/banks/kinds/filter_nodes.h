// The control-rate filters: first-order low- and high-pass filters of a node's value, one
// step per bank update, whose corner is another node's value. The coefficients are made
// again only on updates where the cutoff value changed.
#pragma once

#include <cstdint>

#include "sound/banks/kinds/kind_support.h"

namespace starvane::sound {

class FilterNode : public SlotNode {
 public:
  float GetValue() override { return SlotFloat(kOutput); }

  static constexpr uint32_t kB0 = 0;
  static constexpr uint32_t kA1 = 4;
  static constexpr uint32_t kLastCutoff = 8;
  static constexpr uint32_t kOutput = 12;
  static constexpr uint32_t kLastIn = 16;
  static constexpr uint32_t kLastOut = 20;

  int16_t input = -1;
  int16_t cutoff = -1;

 protected:
  // Reads the cutoff and, when it differs from the last one (NaN always does), makes new
  // coefficients with b0 = gain * (1 + c) for the low-pass (`sign` 1) or gain * (1 - c)
  // for the high-pass (`sign` -1). A (negative) cutoff whose corner has an arc tangent of
  // -1.0 gives non-finite coefficients, which then stay in the filter's state.
  void UpdateCoefficients(float gain, float sign);
  void StoreOutput(float x, float y);
};

class LowPassNode : public FilterNode {
 public:
  // Settles to its input for a steady one.
  void Update() override;
  int32_t GetTypeId() const override { return 22; }
};

class HighPassNode : public FilterNode {
 public:
  // Settles to 0.0 for a steady input.
  void Update() override;
  int32_t GetTypeId() const override { return 23; }
};

// Record: u32 name index, i16 input, i16 cutoff. The low-pass starts closed (b0 0.0, a1
// 1.0), the high-pass open (b0 1.0, a1 1.0); both output 0.0 until their first update.
void InitLowPassNode(LowPassNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);
void InitHighPassNode(HighPassNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset);

}  // namespace starvane::sound
