#include "kiln/audio/audio_system.h"

#include <atomic>

#include "kiln/base/run_end_tasks.h"

namespace kiln::audio {
namespace {

std::atomic<AudioSystem*> active_system{nullptr};

}  // namespace

void SetActiveAudioSystem(AudioSystem* system) {
  active_system.store(system);
  if (system != nullptr) {
    // The first task: the totals come before what the title's layers sum up.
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
