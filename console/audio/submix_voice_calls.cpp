/*
 * Creates submix voices: checks the description against the engine's fixed rate and stage count,
 * builds the voice with its default route and optional effect chain, and hands it to the engine
 * last.
 */
#include "console/audio/audio_library.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"
#include "console/audio/output_mapping.h"
#include "kiln/logging/logging.h"

namespace console {

int32_t AudioCreateSubmixVoice(const SubmixVoiceDescription* description, AudioVoice** voice) {
  if (voice == nullptr) {
    return kAudioInvalidArgument;
  }
  *voice = nullptr;
  auto category = KILN_LOG_CATEGORY("audio");
  AudioEngineLockGuard lock;
  audio::Engine& engine = audio::Engine::Get();
  if (!engine.initialized()) {
    KILN_LOG_WARN(category, "A submix voice was asked for before the audio library started");
    return kAudioFailure;
  }
  // The null test must come first, since the others read the description. Stages count from 0, so
  // stage_count() itself is already out of range.
  if (description == nullptr || (description->channels != 1 && description->channels != 6) ||
      description->sample_rate != kAudioSampleRate || description->stage >= engine.stage_count()) {
    KILN_LOG_WARN(category,
                  "Submix voice refused: it needs 1 or 6 channels at {} Hz and a "
                  "stage below {}",
                  kAudioSampleRate, engine.stage_count());
    return kAudioInvalidArgument;
  }
  auto submix = std::make_unique<audio::SubmixVoice>(description->channels, description->stage);
  submix->routes.push_back(audio::DefaultRoute(description->channels));
  if (description->effect_chain != nullptr) {
    // Built before the engine is given the voice: on failure the unique_ptr destroys the submix
    // and the engine never holds a half-made one.
    int32_t result = submix->chain.Build(*description->effect_chain);
    if (result < 0) {
      return result;
    }
  }
  *voice = engine.AddSubmix(std::move(submix));
  return kAudioOk;
}

}  // namespace console
