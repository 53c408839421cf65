// The sound engine's core: the globals every sound module shares, the engine's start-up
// (the audio library, the title's effect classes, the wave-bank list and the master voice
// group) and the sound tick that the sound thread runs at a fixed rate.
#pragma once

#include <cstdint>

#include "console/kernel/critical_section.h"
#include "kiln/logging/log_throttle.h"
#include "sound/effects/effect_tuning.h"
#include "sound/engine/sound_tuning.h"
#include "sound/engine/sound_voice.h"
#include "sound/engine/wave_bank.h"
#include "translation/guest_context.h"

namespace starvane {

struct SoundEngineGlobals {
  // Set just before the audio library is initialised and never cleared, even when the
  // library fails: the banks' work runs while it is 1.
  uint8_t audioEnabled = 0;
  uint32_t soundTickRate = 60;  // ticks per second
  uint32_t soundTickCount = 0;  // the engine's clock, wrapping at 32 bits
  int32_t speakerMode = 5;
  float masterFade = 0.0f;       // the 3-D smoothing factor, rising to 1.0
  uint32_t soundVoiceTotal = 0;  // running voices: cleared per tick, added to per bank update
  uint32_t soundRandomState = 0;
  VoiceGroup* masterGroup = nullptr;
  WaveBankList* waveBanks = nullptr;
  kiln::LogThrottle waveFaultReports;  // waves that cannot play, one report each
};

SoundEngineGlobals& SoundGlobals();
// The static state: rates and modes set, no engine objects, audio not enabled.
void InitSoundGlobals();

// The lock of the sound thread's tick and the main thread's sound work.
console::kernel::CriticalSection& SoundLock();

// Under SoundLock: initialises the audio library (6 speakers, 10 submix stages; a failure
// is passed over), registers the title's effect classes and creates the engine objects.
void InitSoundEngine(const SoundEngineTuning& tuning, const AudioEffectTuning& effects);

// The body of a tick, under SoundLock: clears the voice total, counts the tick, raises
// the master fade and services the master voice group.
void UpdateSoundEngine();
void SoundThreadTick();

// The sound thread's start routine: ticks every 1000 / SoundTickRate ms, for ever.
void SoundThreadProc(translation::GuestContext& ctx, uint8_t* base);

// Tells AwaitSoundTickOfFrame that the sound thread has been created.
void MarkSoundThreadStarted();
// In runs whose game time follows presented frames, waits until the sound thread has
// ticked for the current frame, so every frame sees its tick before its bank update.
// Returns at once in paced runs and before the thread has started.
void AwaitSoundTickOfFrame();

}  // namespace starvane
