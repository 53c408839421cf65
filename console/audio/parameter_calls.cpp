#include <cmath>

#include "console/audio/audio_library.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"

namespace console {
namespace {

constexpr uint32_t kMaxParameterIndex = 255;  // effects take a byte

// The effect at a chain position, or the refusal: kAudioInvalidArgument for no voice or
// a position at or beyond the chain (a source voice has no chain), kAudioFailure for an
// empty position.
int32_t FindEffect(AudioVoice* voice, uint8_t effect_index, AudioEffect** effect) {
  audio::SubmixVoice* submix = audio::Engine::Get().FindSubmix(voice);
  if (submix == nullptr || effect_index >= submix->chain.size()) {
    return kAudioInvalidArgument;
  }
  *effect = submix->chain.effect(effect_index);
  return *effect != nullptr ? kAudioOk : kAudioFailure;
}

bool ValidValue(uint32_t kind, const void* value) {
  if (value == nullptr) {
    return false;
  }
  if (kind == kParameterKindFloat) {
    // One NaN reaching a filter would silence everything that feeds through it.
    return !std::isnan(*static_cast<const float*>(value));
  }
  if (kind == kParameterKindBlock) {
    auto* descriptor = static_cast<const ParameterBlockDescriptor*>(value);
    return descriptor->block != nullptr && descriptor->size > 0;
  }
  return false;
}

}  // namespace

int32_t AudioVoiceSetParameters(AudioVoice* voice, uint8_t effect_index, uint32_t parameter,
                                uint32_t kind, const void* value) {
  AudioEngineLockGuard lock;
  AudioEffect* effect = nullptr;
  int32_t result = FindEffect(voice, effect_index, &effect);
  if (result < 0) {
    return result;
  }
  if (parameter > kMaxParameterIndex || !ValidValue(kind, value)) {
    return kAudioInvalidArgument;
  }
  return effect->SetParameter(static_cast<uint8_t>(parameter), kind, value);
}

int32_t AudioVoiceGetParameters(AudioVoice* voice, uint8_t effect_index, uint32_t parameter,
                                uint32_t kind, ParameterValue* value) {
  if (value == nullptr) {
    return kAudioInvalidArgument;
  }
  *value = ParameterValue{};
  AudioEngineLockGuard lock;
  AudioEffect* effect = nullptr;
  int32_t result = FindEffect(voice, effect_index, &effect);
  if (result < 0) {
    return result;
  }
  if (parameter > kMaxParameterIndex ||
      (kind != kParameterKindFloat && kind != kParameterKindBlock)) {
    return kAudioInvalidArgument;
  }
  return effect->GetParameter(static_cast<uint8_t>(parameter), kind, value);
}

}  // namespace console
