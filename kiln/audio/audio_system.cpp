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

void LogActiveAudioTotals() {
  if (AudioSystem* system = active_system.load()) {
    system->LogRunTotals();
  }
}

}  // namespace kiln::audio
