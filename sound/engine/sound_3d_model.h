// The 3-D sound model: the listener (SoundContext) and Evaluate3DSound, which turns a
// source position and facing into what one voice needs: the normalised distance, the
// source's angles seen from the listener, a gain and an effect curve over distance, a
// sound cone, and six channel amplitudes from the speaker panning. The curve and cone
// parameters are input nodes of the positioned node, read when they are needed, in a
// fixed order.
#pragma once

#include <array>
#include <cstdint>

#include "sound/engine/sound_transform.h"

namespace starvane {

struct SoundContext {
  float listenerTransform[16];
  // Maps world points into listener space: listener at the origin, facing +z, +x on its
  // positive-azimuth side.
  float inverseListenerTransform[16];
  float gainRolloffScale;
  float effectRolloffScale;
  float distanceScale;  // divides every source distance
};

// Fills a context in `block` (at least sizeof(SoundContext) bytes, suitably aligned): the
// listener at its start transform, the rolloff scales of the title data. Returns the block.
SoundContext* BuildSoundContext(void* block);

// The inputs of a positioned node, in field order.
enum Sound3DInput : uint32_t {
  kDistanceOffset,
  kLevelScale,
  kEffectLevelScale,
  kSendScale,
  kGainRolloff,
  kGainMinDistance,
  kGainMaxDistance,
  kSendRolloff,
  kSendMinDistance,
  kSendMaxDistance,
  kEffectRolloff,
  kEffectMinDistance,
  kEffectMaxDistance,
  kEffect2Rolloff,
  kEffect2MinDistance,
  kEffect2MaxDistance,
  kConeInnerAngle,
  kConeOuterAngle,
  kConeInnerGain,
  kConeOuterGain,
  kConeInnerEffectLevel,
  kConeOuterEffectLevel,
  kSound3DInputCount,
};

// What the model reads and writes of a positioned node. The send and second-effect inputs
// are carried but never read.
class PositionedSound {
 public:
  // The value of node `node` of the owning bank, read at the moment it is asked.
  virtual float InputValue(int16_t node) = 0;
  virtual float BankLevel() const = 0;

  std::array<int16_t, kSound3DInputCount> inputs{};  // node indices, -1 = empty
  uint8_t audible = 0;     // cleared by an evaluation whose result is silent
  float levelCopy = 0.0f;  // the bank level at the last evaluation
  uint8_t muted = 0;
  uint8_t soloed = 0;

 protected:
  ~PositionedSound() = default;
};

struct Sound3DResult {
  float distance = 0.0f;   // normalised, never below 0
  float azimuth = 0.0f;    // radians: 0 ahead, positive toward the listener's +x
  float elevation = 0.0f;  // radians
  float distanceGain = 0.0f;
  float coneGain = 0.0f;
  float effectLevel = 0.0f;
  float coneEffectLevel = 0.0f;
  std::array<float, 6> amplitudes{};  // in the channel order of speaker_panning.h
};

// Single precision throughout. Reads the half factor, the spread gains and distance and
// the 3-D constants of the engine's tuning.
void Evaluate3DSound(PositionedSound& node, const SoundContext& context,
                     const SoundVector& position, const SoundVector& direction,
                     Sound3DResult& result);

}  // namespace starvane
