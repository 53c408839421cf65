#include "kiln/audio/audio_system.h"

#include <atomic>

#include "kiln/run_end/run_end_tasks.h"

namespace kiln::audio {
namespace {

std::atomic<AudioSystem*> active_system{nullptr};

}  // namespace

void SetActiveAudioSystem(AudioSystem* system) {
  active_system.store(system);
  if (system != nullptr) {
    // Before the title's layers add theirs (the runtime is made before the title starts):
    // the totals come before what they sum up.
    AddRunEndTask(&LogActiveAudioTotals);
  }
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
