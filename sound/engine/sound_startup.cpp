// The sound system's start-up. SoundLock is taken by InitSoundSystem and released by
// StartSoundBanks, so no sound tick runs while the banks and their voices are built.
#include "sound/engine/sound_system.h"

#include <fmt/format.h>

#include <exception>

#include "console/kernel/files.h"
#include "console/kernel/threads.h"
#include "game/core/startup_failure.h"
#include "game/core/title_image.h"
#include "kiln/run_end/run_end_tasks.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/kinds/effect_block_tuning.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/banks/kinds/starvation_report.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/engine/sound_3d_model.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_system_state.h"
#include "sound/engine/speaker_panning.h"
#include "translation/guest_addresses.h"

namespace starvane {
namespace {

// Built once at start-up and kept for the whole run, like the banks made from them.
sound::PagePool* nodePool = nullptr;
sound::ChunkFileCache* chunkFileCache = nullptr;
// The listener every bank is parsed with; null when the pool could not hold it.
SoundContext* soundContext = nullptr;

// Chunk files are named by console paths in the game data folder.
std::FILE* OpenTitleFile(const std::string& path, const char* mode) {
  const auto host = console::kernel::ResolveTitlePath(path);
  return host ? std::fopen(host->c_str(), mode) : nullptr;
}

void CreateSoundPools(const sound::SoundBankKeywords& keywords) {
  if (nodePool == nullptr) {
    nodePool = new sound::PagePool();
  }
  if (chunkFileCache != nullptr) {
    chunkFileCache->ClearChunkFileCache();
  } else {
    chunkFileCache = new sound::ChunkFileCache(keywords.data_names(), OpenTitleFile,
                                               console::kernel::TitleFileName);
  }
}

// Gives SoundLock back when a start-up failure ends the title's thread by unwinding it while
// the banks are built, so the sound thread's next tick, and the shut-down that joins that
// thread, do not wait for ever. Without a failure the lock stays held for StartSoundBanks.
class ReleaseSoundLockOnFailure {
 public:
  ~ReleaseSoundLockOnFailure() {
    if (std::uncaught_exceptions() > exceptions_) {
      console::kernel::RtlLeaveCriticalSection(&SoundLock());
    }
  }

 private:
  int exceptions_ = std::uncaught_exceptions();
};

sound::SoundBank* BuildBank(const std::string& file, bool* parsed) {
  const SoundSystemTuning& tuning = SoundSystem().tuning;
  auto* bank = new sound::SoundBank(*nodePool);
  *parsed =
      sound::ParseSoundBank(*bank, file, soundContext, {tuning.keywords, *chunkFileCache}) == 1;
  return bank;
}

void StartBank(sound::SoundBank* bank, bool parsed) {
  if (bank == nullptr) {
    return;
  }
  const SoundSystemTuning& tuning = SoundSystem().tuning;
  sound::CreateBankVoices(*bank);
  sound::StartBankVariables(*bank);
  sound::SetupBankOutputs(*bank, tuning.updateVariable.c_str(), tuning.setupVariable.c_str(),
                          parsed);
}

}  // namespace

void StartSoundThread() {
  SoundEngineTuning tuning;
  AudioEffectTuning effects;
  try {
    tuning = BindSoundEngineTuning(GetTitleData());
    effects = BindAudioEffectTuning(GetTitleData());
    SoundSystem().tuning = BindSoundSystemTuning(GetTitleData());
    sound::SetSubmixTuning(sound::BindSubmixTuning(GetTitleData()));
    sound::SetEffectBlockTuning(sound::BindEffectBlockTuning(GetTitleData()));
  } catch (const TitleDataError& error) {
    ReportStartupFailure(
        fmt::format("The sound engine's title data cannot be used: {}", error.what()));
    return;
  }
  // The program ends without running destructors: what the throttles still owe is logged by
  // the host on its way out.
  kiln::AddRunEndTask(&SumUpUnplayableWaves);
  kiln::AddRunEndTask(&sound::SumUpStarvation);
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  InitSoundEngine(tuning, effects);
  SpeakerGains().spreadDistance = tuning.spreadDistance;
  SetupSpeakerGains();
  // The thread places itself on its hardware thread; its first tick waits for the lock.
  console::kernel::Handle thread =
      console::kernel::CreateThread(0, translation::kSoundThreadAddress, 0, "sound thread");
  if (thread != console::kernel::kNullHandle) {
    MarkSoundThreadStarted();
    console::kernel::CloseHandle(thread);  // the thread runs on for the whole run
  }
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
}

void InitSoundSystem() {
  if (SoundGlobals().audioEnabled == 0) {
    return;
  }
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  const ReleaseSoundLockOnFailure releaseOnFailure;
  SoundSystemState& system = SoundSystem();
  CreateSoundPools(system.tuning.keywords);
  if (soundContext == nullptr) {
    void* block = sound::PoolAlloc(*nodePool, sizeof(SoundContext), alignof(SoundContext));
    soundContext = block == nullptr ? nullptr : BuildSoundContext(block);
  }
  sound::SetSoundNodeKindTuning(system.tuning.kinds);
  const SoundEngineTuning& engine = GetSoundEngineTuning();
  LoadWaveBanks(*SoundGlobals().waveBanks, engine.waveBankPrefix, engine.waveBankSuffix);
  system.primaryBank = BuildBank(system.tuning.primaryBankFile, &system.primaryParsed);
  system.secondaryBank = BuildBank(system.tuning.secondaryBankFile, &system.secondaryParsed);
}

void StartSoundBanks() {
  if (SoundGlobals().audioEnabled == 0) {
    return;
  }
  SoundSystemState& system = SoundSystem();
  chunkFileCache->ClearChunkFileCache();
  StartBank(system.primaryBank, system.primaryParsed);
  StartBank(system.secondaryBank, system.secondaryParsed);
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
}

}  // namespace starvane
