#include "kiln/audio/audio_system.h"

#include <atomic>

namespace kiln::audio {
namespace {

std::atomic<AudioSystem*> active_system{nullptr};

}  // namespace

void SetActiveAudioSystem(AudioSystem* system) {
  active_system.store(system);
}

AudioSystem* GetActiveAudioSystem() {
  return active_system.load();
}

}  // namespace kiln::audio
