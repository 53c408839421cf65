/*
 * Runs the 3-D model once per voice of a positioned node and passes the results to the bank's slot
 * and to the voice. The slot is both output and memory: the amplitudes and effect levels stored by
 * one update are the old values that the next one smooths from. The voice count is capped at the
 * slot's four entries, and the emitters must cover every voice visited.
 */
#include "sound/engine/sound_3d_voices.h"

#include <array>
#include <cmath>

#include "console/audio/audio_effect.h"
#include "sound/banks/big_endian.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"

namespace starvane {
namespace {

using sound::LoadBeFloat;
using sound::StoreBeFloat;

// The parameter of both driven effects that the levels set.
constexpr uint32_t kDrivenParameter = 1;
constexpr uint8_t kConeEffect = 1;

SoundVector LoadVector(const uint8_t* at) {
  return {LoadBeFloat(at), LoadBeFloat(at + 4), LoadBeFloat(at + 8)};
}

void StoreVector(uint8_t* at, const SoundVector& v) {
  StoreBeFloat(at, v.x);
  StoreBeFloat(at + 4, v.y);
  StoreBeFloat(at + 8, v.z);
}

float Smooth(float old, float fresh, float fade) {
  // At fade 1 the old value is ignored entirely, even if it is not finite. Otherwise old 0.2,
  // fresh 1.0 and fade 0.25 give 0.25 + 0.15 = 0.4.
  return fade == 1.0f ? fresh : std::fma(fresh, fade, old * (1.0f - fade));
}

void SendLevel(const SubmixVoiceHolder& holder, uint8_t effect, float value) {
  PlatformCalls().setParameters(holder.voice, effect, kDrivenParameter,
                                console::kParameterKindFloat, &value);
}

}  // namespace

void Update3DVoices(PositionedSound& node, const Sound3DVoices& v) {
  const float fade = SoundGlobals().masterFade;
  const SoundVector position = LoadVector(v.slot + Sound3DSlot::kSourcePosition);
  const SoundVector direction = LoadVector(v.slot + Sound3DSlot::kSourceDirection);
  for (uint32_t i = 0; i < v.voices.size() && i < Sound3DSlot::kVoices; ++i) {
    const Sound3DEmitter& emitter = v.emitters[i];
    const SoundVector world_position =
        v.worldVectors ? position : TransformVector(emitter.transform, position);
    const SoundVector world_direction =
        v.worldVectors ? direction : RotateVectorByTransform(emitter.transform, direction);
    // Vectors take 12 bytes per voice, so voice 2's world position starts at byte 48 + 24 = 72.
    StoreVector(v.slot + Sound3DSlot::kWorldPositions + 12 * i, world_position);
    StoreVector(v.slot + Sound3DSlot::kWorldDirections + 12 * i, world_direction);
    StoreVector(v.slot + Sound3DSlot::kEmitterVectors + 12 * i,
                {emitter.vector[0], emitter.vector[1], emitter.vector[2]});

    Sound3DResult result;
    Evaluate3DSound(node, v.context, world_position, world_direction, result);
    StoreBeFloat(v.slot + Sound3DSlot::kDistances + 4 * i, result.distance);
    StoreBeFloat(v.slot + Sound3DSlot::kAzimuths + 4 * i, result.azimuth);
    StoreBeFloat(v.slot + Sound3DSlot::kElevations + 4 * i, result.elevation);

    // The stored amplitudes are the smoothed ones times the last channel gain.
    uint8_t* amplitudes = v.slot + Sound3DSlot::kAmplitudes + 24 * i;
    uint8_t* effect_level = v.slot + Sound3DSlot::kEffectLevels + 4 * i;
    StoreBeFloat(effect_level, Smooth(LoadBeFloat(effect_level), result.effectLevel, fade));
    const float gain = result.coneGain * emitter.channelLevel * result.distanceGain;
    std::array<float, 6> levels{};
    for (uint32_t k = 0; k < 6; ++k) {
      // The gain multiplies after smoothing, and the product becomes the next old value. Old 0.5,
      // fresh 1.0, fade 0.5 and gain 0.5 store 0.375.
      levels[k] = Smooth(LoadBeFloat(amplitudes + 4 * k), result.amplitudes[k], fade) * gain;
      StoreBeFloat(amplitudes + 4 * k, levels[k]);
    }

    const SubmixVoiceHolder& holder = *v.voices[i];
    // Distance and cone levels go to separate effects, both scaled by the emitter's effect level.
    SendLevel(holder, v.firstEffect, emitter.effectLevel * result.effectLevel);
    SendLevel(holder, kConeEffect, emitter.effectLevel * result.coneEffectLevel);
    SetSoundRouting(holder, levels);
  }
}

}  // namespace starvane
