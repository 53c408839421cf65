/*
 * Each call takes the engine lock for its whole body, hands the voice handle to the engine, and
 * answers kAudioInvalidArgument when the engine does not accept it. The setters then work on the
 * voice the engine found, using the pointer only while the lock is held.
 */
#include <cmath>

#include "console/audio/audio_library.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"
#include "console/audio/output_mapping.h"

namespace console {

int32_t AudioVoiceSetVolume(AudioVoice* voice, float volume) {
  AudioEngineLockGuard lock;
  audio::Voice* found = audio::Engine::Get().Find(voice);
  // isfinite turns away NaN and both infinities, so the old volume stays. A finite value is stored
  // as given, negative or above 1 included.
  if (found == nullptr || !std::isfinite(volume)) {
    return kAudioInvalidArgument;
  }
  found->volume = volume;
  return kAudioOk;
}

int32_t AudioVoiceSetOutputMapping(AudioVoice* voice, const VoiceOutput* output) {
  AudioEngineLockGuard lock;
  audio::Engine& engine = audio::Engine::Get();
  audio::Voice* found = engine.Find(voice);
  if (found == nullptr || output == nullptr) {
    return kAudioInvalidArgument;
  }
  return audio::BuildRoutes(*found, *output, engine.voices(), &found->routes);
}

int32_t AudioVoiceSetOutputRouting(AudioVoice* voice, const OutputRouting* routing) {
  AudioEngineLockGuard lock;
  audio::Voice* found = audio::Engine::Get().Find(voice);
  if (found == nullptr || routing == nullptr) {
    return kAudioInvalidArgument;
  }
  return audio::ApplyRouting(*found, *routing);
}

int32_t AudioVoiceRelease(AudioVoice* voice) {
  AudioEngineLockGuard lock;
  return audio::Engine::Get().Release(voice) ? kAudioOk : kAudioInvalidArgument;
}

}  // namespace console
