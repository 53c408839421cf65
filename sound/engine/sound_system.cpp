// The sound system's entry points. The engine and its thread are up; the entry points of
// the sound banks stay empty until the banks land, so the title is silent.
#include "sound/engine/sound_system.h"

#include <fmt/format.h>

#include "console/kernel/threads.h"
#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"
#include "translation/guest_addresses.h"

namespace starvane {

void StartSoundThread() {
  SoundEngineTuning tuning;
  AudioEffectTuning effects;
  try {
    tuning = BindSoundEngineTuning(GetTitleData());
    effects = BindAudioEffectTuning(GetTitleData());
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The sound engine's title data cannot be used: {}", error.what()));
    return;
  }
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  InitSoundEngine(tuning, effects);
  SpeakerGains().spreadDistance = tuning.spreadDistance;
  SetupSpeakerGains();
  // The thread places itself on its hardware thread; its first tick waits for the lock.
  console::kernel::Handle thread =
      console::kernel::CreateThread(0, translation::kSoundThreadAddress, 0);
  if (thread != console::kernel::kNullHandle) {
    MarkSoundThreadStarted();
    console::kernel::CloseHandle(thread);  // the thread runs on for the whole run
  }
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
}

void InitSoundSystem() {}
void ResolveCueNames() {}
void StartSoundBanks() {}
void ClearSoundOwnerSlots() {}
void PlayPrimaryCue(int32_t /*id*/) {}
void PlaySecondaryCue(int32_t /*id*/) {}
void SetPrimaryCueParam(int32_t /*id*/, float /*value*/) {}
void SetSecondaryCueParam(int32_t /*id*/, float /*value*/) {}
void SetGameMusic(uint8_t /*inGame*/) {}
void ClaimSoundOwnerSlot(uintptr_t /*ownerKey*/, int32_t /*value*/) {}
void UpdateSoundOwnerSlots() {}
void UpdateSoundBanks() {
  AwaitSoundTickOfFrame();
}

}  // namespace starvane
