// Update3DVoices: the per-frame work of a positioned node. Its voice i follows the bank's
// emitter i: the source vectors are placed by the emitter (or taken as world values), the
// 3-D model is evaluated, the results are kept in the node's slot of the bank's variable
// block, and the voice gets its channel levels and the levels of two of its effects.
#pragma once

#include <cstdint>
#include <span>

#include "sound/engine/sound_3d_model.h"
#include "sound/engine/sound_voice.h"

namespace starvane {

// Byte offsets in a positioned node's slot (big-endian floats; arrays of four by voice).
struct Sound3DSlot {
  static constexpr uint32_t kBytes = 356;
  static constexpr uint32_t kVoices = 4;
  static constexpr uint32_t kSourcePosition = 0;
  static constexpr uint32_t kSourceDirection = 12;
  static constexpr uint32_t kWorldPositions = 48;
  static constexpr uint32_t kWorldDirections = 96;
  static constexpr uint32_t kEmitterVectors = 144;
  static constexpr uint32_t kDistances = 192;
  static constexpr uint32_t kAzimuths = 208;
  static constexpr uint32_t kElevations = 224;
  static constexpr uint32_t kAmplitudes = 240;  // six per voice
  static constexpr uint32_t kEffectLevels = 336;
  static constexpr uint32_t kLastWord = 352;
};

// The emitter a voice follows: its transform and vector, and its two levels.
struct Sound3DEmitter {
  float transform[16];
  float vector[3];
  float channelLevel;
  float effectLevel;
};

struct Sound3DVoices {
  bool worldVectors;  // the node's name starts with '#'
  const SoundContext& context;
  uint8_t* slot;
  std::span<SubmixVoiceHolder* const> voices;  // at most Sound3DSlot::kVoices
  std::span<const Sound3DEmitter> emitters;    // one per voice
  // The effect that the distance curve's level drives: the first after the node's own
  // effect list. The cone level always drives effect 1.
  uint8_t firstEffect;
};

// Smoothing follows MasterFade while it rises; the effect levels sent are unsmoothed.
void Update3DVoices(PositionedSound& node, const Sound3DVoices& voices);

}  // namespace starvane
