/*
 * Runs one step of a first-order filter per Update, with coefficients and history kept in the
 * node's variable share. Each Update refreshes the coefficients, reads the input, combines it with
 * the stored history and ends in StoreOutput, whose result GetValue returns.
 */
#include "sound/banks/kinds/filter_nodes.h"

#include <cmath>

#include "sound/banks/kinds/kind_tuning.h"

namespace starvane::sound {
namespace {

void LoadFilterNode(FilterNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset,
                    float b0) {
  LoadSlotNode(node, data, bank, offset);
  node.input = RecordIndex(data, 4);
  node.cutoff = RecordIndex(data, 6);
  node.SetSlotFloat(FilterNode::kB0, b0);
  node.SetSlotFloat(FilterNode::kA1, 1.0f);
  for (uint32_t at :
       {FilterNode::kLastCutoff, FilterNode::kOutput, FilterNode::kLastIn, FilterNode::kLastOut}) {
    node.SetSlotFloat(at, 0.0f);
  }
}

}  // namespace

void FilterNode::UpdateCoefficients(float gain, float sign) {
  const float f = ChildValue(*bank, cutoff);
  // The last cutoff starts at 0.0, so a cutoff that has been 0.0 since loading keeps the
  // coefficients set by LoadFilterNode.
  if (f == SlotFloat(kLastCutoff)) {
    return;
  }
  const float corner = (GetSoundNodeKindTuning().cutoffScale * f) / SoundTicksPerSecond();
  const auto t = static_cast<float>(std::atan(double{corner}));
  SetSlotFloat(kLastCutoff, f);
  // For t = 0.5, c is -1/3: a1 becomes 1/3, and b0 is gain * 2/3 for the low-pass or gain * 4/3
  // for the high-pass.
  const float c = (t - 1.0f) / (t + 1.0f);
  SetSlotFloat(kA1, -c);
  SetSlotFloat(kB0, gain * (1.0f + sign * c));
}

// Overwrites the history, so it must come after the step has read kLastIn and kLastOut. The
// feedback reads kLastOut, so writing kOutput from outside does not enter the filter.
void FilterNode::StoreOutput(float x, float y) {
  SetSlotFloat(kLastIn, x);
  SetSlotFloat(kOutput, y);
  SetSlotFloat(kLastOut, y);
}

void LowPassNode::Update() {
  UpdateCoefficients(GetSoundNodeKindTuning().coefficientScale, 1.0f);
  const float x = ChildValue(*bank, input);
  const float feedback = SlotFloat(kA1) * SlotFloat(kLastOut);
  StoreOutput(x, std::fma(SlotFloat(kB0), x + SlotFloat(kLastIn), feedback));
}

void HighPassNode::Update() {
  // The gain is the same tuning entry that RoundToInt32 uses, so changing it alters both.
  UpdateCoefficients(GetSoundNodeKindTuning().roundingOffset, -1.0f);
  const float x = ChildValue(*bank, input);
  const float b0 = SlotFloat(kB0);
  const float previous = b0 * SlotFloat(kLastIn);
  const float r = std::fma(b0, x, -previous);
  StoreOutput(x, std::fma(SlotFloat(kA1), SlotFloat(kLastOut), r));
}

void InitLowPassNode(LowPassNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadFilterNode(node, data, bank, offset, 0.0f);
}

void InitHighPassNode(HighPassNode& node, const uint8_t* data, SoundBank& bank, uint32_t offset) {
  LoadFilterNode(node, data, bank, offset, 1.0f);
}

}  // namespace starvane::sound
