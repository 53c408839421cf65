// The console calls the sound engine makes: the audio library's voice calls and the
// kernel's file and physical-memory calls, through one table so tests can record them.
#pragma once

#include "console/audio/audio_library.h"
#include "console/kernel/files.h"
#include "console/kernel/physical_memory.h"

namespace starvane {

// Each pointer's type is taken with decltype from the console function it defaults to, so a
// replacement must have exactly that signature. A default-constructed table holds the real calls;
// assigning one puts them all back.
struct SoundPlatformCalls {
  // InitSoundEngine calls this and ignores its result, so a replacement that reports failure does
  // not stop start-up.
  decltype(&console::AudioInitialize) audioInitialize = &console::AudioInitialize;
  decltype(&console::AudioCreateSourceVoice) createSourceVoice = &console::AudioCreateSourceVoice;
  decltype(&console::AudioCreateSubmixVoice) createSubmixVoice = &console::AudioCreateSubmixVoice;
  decltype(&console::AudioVoiceSubmitPacket) submitPacket = &console::AudioVoiceSubmitPacket;
  decltype(&console::AudioVoiceStart) start = &console::AudioVoiceStart;
  decltype(&console::AudioVoiceStopNow) stopNow = &console::AudioVoiceStopNow;
  decltype(&console::AudioVoiceGetState) getState = &console::AudioVoiceGetState;
  decltype(&console::AudioVoiceQueryCount) queryCount = &console::AudioVoiceQueryCount;
  decltype(&console::AudioVoiceSetPitch) setPitch = &console::AudioVoiceSetPitch;
  decltype(&console::AudioVoiceSetVolume) setVolume = &console::AudioVoiceSetVolume;
  decltype(&console::AudioVoiceSetOutputMapping) setOutputMapping =
      &console::AudioVoiceSetOutputMapping;
  decltype(&console::AudioVoiceSetOutputRouting) setOutputRouting =
      &console::AudioVoiceSetOutputRouting;
  decltype(&console::AudioVoiceRelease) release = &console::AudioVoiceRelease;
  // Update3DVoices sends its effect levels through this pointer, one float per call.
  decltype(&console::AudioVoiceSetParameters) setParameters = &console::AudioVoiceSetParameters;
  decltype(&console::AudioVoiceGetParameters) getParameters = &console::AudioVoiceGetParameters;

  decltype(&console::kernel::CreateFile) createFile = &console::kernel::CreateFile;
  decltype(&console::kernel::GetFileSize) getFileSize = &console::kernel::GetFileSize;
  decltype(&console::kernel::ReadFile) readFile = &console::kernel::ReadFile;
  decltype(&console::kernel::CloseHandle) closeHandle = &console::kernel::CloseHandle;
  decltype(&console::kernel::XPhysicalAlloc) physicalAlloc = &console::kernel::XPhysicalAlloc;
  decltype(&console::kernel::XPhysicalFree) physicalFree = &console::kernel::XPhysicalFree;
};

// The console's own calls unless a test replaced them.
const SoundPlatformCalls& PlatformCalls();
// Copies the whole table, so to replace one call, start from a default table or a copy of
// PlatformCalls() and change that member. Nothing here locks, so set it before the sound thread or
// other users run. References already obtained from PlatformCalls() see the new calls, since there
// is one table.
void SetSoundPlatformCalls(const SoundPlatformCalls& calls);

}  // namespace starvane
