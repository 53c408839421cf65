/*
 * Brings the audio library up once: it checks the init record, initialises the engine under the
 * engine lock, then registers the reverb class and hands the mixer to the active back end, if
 * there is one. A refused record leaves the engine untouched.
 */
#include "console/audio/audio_library.h"
#include "console/audio/engine.h"
#include "console/audio/engine_lock.h"
#include "console/audio/reverb/reverb_effect.h"
#include "kiln/logging/logging.h"

namespace console {

int32_t AudioInitialize(const AudioInitRecord* record) {
  auto category = KILN_LOG_CATEGORY("audio");
  if (record == nullptr || record->speaker_count != kAudioMaxChannels || record->stage_count == 0) {
    KILN_LOG_ERROR(category,
                   "Audio initialisation refused: the library mixes {} speakers "
                   "and needs at least one submix stage",
                   kAudioMaxChannels);
    return kAudioInvalidArgument;
  }
  {
    AudioEngineLockGuard lock;
    // False counts as success, but the call ends here: the reverb class is not registered again
    // and the back end's source is left as it is.
    if (!audio::Engine::Get().Initialize(*record)) {
      return kAudioOk;
    }
  }
  RegisterReverbEffect();
  // Outside the engine lock: the back end's mixer thread holds its own lock while it
  // takes the engine lock.
  kiln::audio::AudioSystem* system = kiln::audio::GetActiveAudioSystem();
  if (system != nullptr) {
    system->SetSource(&AudioOutput());
  }
  KILN_LOG_INFO(category, "Audio library initialised: {} Hz, {} speakers, {} submix stages, {}",
                kAudioSampleRate, kAudioMaxChannels, record->stage_count,
                system != nullptr ? "playing through the runtime's back end" : "no output");
  return kAudioOk;
}

}  // namespace console
