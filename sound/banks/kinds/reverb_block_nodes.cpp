/*
 * Turns a node's inputs into one whole reverb setting and sends it to the bound voice as a single
 * parameter. Each Update looks for the voice first and reads no input without one. Otherwise a
 * build function reads the inputs in order, clamps them to the tuning's limits, truncates the
 * integer fields and returns the block, whose address and size go to SendBlock. The two kinds
 * share the clamp and input helpers but differ in block layout and parameter number.
 */
#include "sound/banks/kinds/reverb_block_nodes.h"

#include <cmath>

#include "game/core/float_ops.h"

namespace starvane::sound {
namespace {

// Below `lo` gives `below`, above `hi` gives `hi`; a NaN passes both tests unchanged.
float Clamp(float value, float lo, float hi, float below) {
  if (value < lo) {
    return below;
  }
  return value > hi ? hi : value;
}
float Clamp(float value, float lo, float hi) {
  return Clamp(value, lo, hi, lo);
}
float AtLeast(float value, float lo) {
  return value < lo ? lo : value;
}

// An input that names no node reads 0.0, which every field clamps into its range.
float InputValue(EffectParamNode& node, uint32_t i) {
  SoundNode* input = node.InputNode(i);
  return input == nullptr ? 0.0f : input->GetValue();
}

// The value passes through a 32-bit integer, and the cast keeps its low 8 bits: 5.9 gives 5, but
// 300.0 would give 44, so the caller's clamp must hold it within a byte.
uint8_t ToByte(float value) {
  return static_cast<uint8_t>(TruncateToInt32(value));
}

}  // namespace

console::NativeReverbBlock BuildNativeReverbBlock(EffectParamNode& node,
                                                  const NativeBlockLimits& limits) {
  console::NativeReverbBlock block;
  block.low_eq_gain = 0;
  block.low_eq_cutoff = 0;
  block.high_eq_gain = 0;
  block.high_eq_cutoff = 5;
  // The lower limit of 0.0 keeps a negative input from wrapping round to a large byte.
  auto byte = [&](uint32_t i, float hi) { return ToByte(Clamp(InputValue(node, i), 0.0f, hi)); };
  // An empty optional input keeps the field's start value above.
  auto optional_byte = [&](uint32_t i, float hi, uint8_t* field) {
    if (node.Inputs()[i] != -1) {
      *field = byte(i, hi);
    }
  };
  // This delay stays a full integer, while the two after it are narrowed to bytes.
  block.reflections_delay_ms = TruncateToInt32(Clamp(InputValue(node, 0), 0.0f, limits.a));
  block.reverb_delay_ms = byte(1, limits.b);
  block.rear_delay_ms = byte(2, limits.b);
  block.position_left = byte(3, limits.c);
  block.position_right = byte(4, limits.c);
  block.position_matrix_left = byte(5, limits.c);
  block.position_matrix_right = byte(6, limits.c);
  block.early_diffusion = byte(7, limits.d);
  block.late_diffusion = byte(8, limits.d);
  optional_byte(9, limits.e, &block.low_eq_gain);
  optional_byte(10, limits.f, &block.low_eq_cutoff);
  optional_byte(11, limits.g, &block.high_eq_gain);
  optional_byte(12, limits.h, &block.high_eq_cutoff);
  block.room_filter_frequency = Clamp(InputValue(node, 13), limits.i, limits.j);
  block.room_filter_main = Clamp(InputValue(node, 14), limits.k, 0.0f);
  block.room_filter_hf = Clamp(InputValue(node, 15), limits.k, 0.0f);
  // limits.i is the top of both gains here and also the bottom of the filter frequency above, so
  // changing it moves both ranges.
  block.reflections_gain = Clamp(InputValue(node, 16), limits.k, limits.i);
  block.reverb_gain = Clamp(InputValue(node, 17), limits.k, limits.i);
  // Only a lower limit applies, so long decay times pass unchanged.
  block.decay_time = AtLeast(InputValue(node, 18), limits.l);
  block.density = Clamp(InputValue(node, 19), 0.0f, 1.0f);
  // A missing input reads 0.0 and so becomes 1.0 here.
  block.room_size = Clamp(InputValue(node, 20), 1.0f, limits.e);
  return block;
}

void EffectParameterBlockNode::Update() {
  console::AudioVoice* voice = BoundVoice();
  if (voice == nullptr) {
    return;
  }
  const console::NativeReverbBlock block =
      BuildNativeReverbBlock(*this, GetEffectBlockTuning().native);
  SendBlock(voice, 0, &block, sizeof(block));
}

console::I3DL2ReverbBlock BuildI3DL2ReverbBlock(EffectParamNode& node,
                                                const I3DL2BlockLimits& limits) {
  console::I3DL2ReverbBlock block;
  const float gain = InputValue(node, 0);
  float room = 0.0f;
  // Zero and negative gains have no finite logarithm and take the floor; gains of 1.0 or more keep
  // room at 0.0. A gain of 0.1 has the logarithm -1 and gives minus levelScale. NaN fails both
  // tests and goes through the logarithm.
  if (gain <= 0.0f) {
    room = limits.levelFloor;
  } else if (!(gain >= 1.0f)) {
    room = limits.levelScale * static_cast<float>(std::log10(static_cast<double>(gain)));
  }
  block.room = TruncateToInt32(room);
  block.room_hf = TruncateToInt32(Clamp(InputValue(node, 1), limits.levelFloor, 0.0f));
  block.room_rolloff_factor = Clamp(InputValue(node, 2), 0.0f, limits.rolloffMax);
  block.decay_time = Clamp(InputValue(node, 3), limits.decayMin, limits.decayMax);
  block.decay_hf_ratio = Clamp(InputValue(node, 4), limits.decayMin, limits.decayRatioMax);
  // A value under levelFloor is replaced by reflectionsFloor, a separate number, not by the limit
  // it fell below; reverb follows the same rule.
  block.reflections = TruncateToInt32(
      Clamp(InputValue(node, 5), limits.levelFloor, limits.levelMax, limits.reflectionsFloor));
  block.reflections_delay = Clamp(InputValue(node, 6), 0.0f, limits.reflectionsDelayMax);
  block.reverb = TruncateToInt32(
      Clamp(InputValue(node, 7), limits.levelFloor, limits.levelMax, limits.reflectionsFloor));
  // decayMin doubles as the longest reverb delay, and decayMax as the lowest hf_reference, so a
  // change to either decay limit also moves these ranges.
  block.reverb_delay = Clamp(InputValue(node, 8), 0.0f, limits.decayMin);
  block.diffusion = Clamp(InputValue(node, 9), 0.0f, limits.diffusionMax);
  block.density = Clamp(InputValue(node, 10), 0.0f, limits.densityMax);
  block.hf_reference = Clamp(InputValue(node, 11), limits.decayMax, limits.hfReferenceMax);
  return block;
}

void ReverbParameterBlockNode::Update() {
  console::AudioVoice* voice = BoundVoice();
  if (voice == nullptr) {
    return;
  }
  const console::I3DL2ReverbBlock block =
      BuildI3DL2ReverbBlock(*this, GetEffectBlockTuning().i3dl2);
  SendBlock(voice, 1, &block, sizeof(block));
}

}  // namespace starvane::sound
