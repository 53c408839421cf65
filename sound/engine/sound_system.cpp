// The sound system's shared state and its per-frame bank step.
#include "sound/engine/sound_system.h"

#include "console/kernel/critical_section.h"
#include "game/objects/hopper_count.h"
#include "kiln/base/never_destroyed.h"
#include "sound/banks/bank_update.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_system_state.h"

namespace starvane {

SoundSystemState& SoundSystem() {
  static kiln::NeverDestroyed<SoundSystemState> state;
  return *state;
}

void UpdateSoundBanks() {
  // The hopper count is passed on before the audio check, so the variable still gets its value in
  // frames where disabled audio skips the bank updates.
  SetPrimaryCueParam(kHopperCountVariable, static_cast<float>(HopperCount));
  if (SoundGlobals().audioEnabled == 0) {
    return;
  }
  // The wait ends before the sound lock is taken, so this thread does not hold the lock while
  // waiting for the tick.
  AwaitSoundTickOfFrame();
  SoundSystemState& system = SoundSystem();
  const float epsilon = system.tuning.compareEpsilon;
  uint32_t* voiceTotal = &SoundGlobals().soundVoiceTotal;
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  // Primary goes before secondary, and both work on the same voice total. A bank pointer stays
  // null until one is set, hence the check.
  for (sound::SoundBank* bank : {system.primaryBank, system.secondaryBank}) {
    if (bank != nullptr) {
      sound::UpdateSoundBank(*bank, epsilon, voiceTotal);
    }
  }
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
}

}  // namespace starvane
