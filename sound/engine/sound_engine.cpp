#include "sound/engine/sound_engine.h"

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>

#include "console/kernel/guest_thread.h"
#include "console/kernel/threads.h"
#include "kiln/base/never_destroyed.h"
#include "kiln/chrono/frame_clock.h"
#include "sound/effects/title_effect_classes.h"
#include "sound/engine/platform_calls.h"
#include "translation/integer_division.h"

namespace starvane {
namespace {

constexpr uint8_t kSpeakerCount = 6;
constexpr uint8_t kSubmixStageCount = 10;
constexpr uint32_t kSoundThreadProcessor = 3;
constexpr uint32_t kMillisecondsPerSecond = 1000;

// The title's threads and the audio mixer read these until the process ends, so they are
// never destroyed; nor is anything else of the sound engine that they read.
kiln::NeverDestroyed<SoundEngineGlobals> globals;
kiln::NeverDestroyed<std::unique_ptr<VoiceGroup>> masterGroup;
kiln::NeverDestroyed<std::unique_ptr<WaveBankList>> waveBankList;

// Which presented frame the sound thread last ticked in, for AwaitSoundTickOfFrame.
struct FrameTickSignal {
  std::mutex mutex;
  std::condition_variable ticked;
  bool threadStarted = false;
  bool anyTick = false;
  uint64_t tickFrame = 0;
};

FrameTickSignal& TickSignal() {
  static kiln::NeverDestroyed<FrameTickSignal> signal;
  return *signal;
}

void SignalTick() {
  FrameTickSignal& signal = TickSignal();
  {
    std::lock_guard lock(signal.mutex);
    signal.anyTick = true;
    signal.tickFrame = kiln::chrono::PresentedFrameCount();
  }
  signal.ticked.notify_all();
}

}  // namespace

SoundEngineGlobals& SoundGlobals() {
  return *globals;
}

void InitSoundGlobals() {
  *globals = SoundEngineGlobals{};
}

console::kernel::CriticalSection& SoundLock() {
  static kiln::NeverDestroyed<console::kernel::CriticalSection> lock;
  return *lock;
}

void InitSoundEngine(const SoundEngineTuning& tuning, const AudioEffectTuning& effects) {
  SetSoundEngineTuning(tuning);
  globals->masterFade = tuning.masterFadeStart;
  RegisterTitleEffectClasses(effects);
  console::AudioInitRecord record;
  record.speaker_count = kSpeakerCount;
  record.stage_count = kSubmixStageCount;
  globals->audioEnabled = 1;
  // A library that fails to start is called on as if it had: the sound system never
  // depends on its results.
  PlatformCalls().audioInitialize(&record);
  *waveBankList = std::make_unique<WaveBankList>();
  globals->waveBanks = waveBankList->get();
  *masterGroup = std::make_unique<VoiceGroup>();
  globals->masterGroup = masterGroup->get();
}

void UpdateSoundEngine() {
  globals->soundVoiceTotal = 0;
  ++globals->soundTickCount;
  if (1.0f > globals->masterFade) {
    const float step =
        GetSoundEngineTuning().masterFadeStep / static_cast<float>(globals->soundTickRate);
    globals->masterFade = globals->masterFade + step;
    if (globals->masterFade > 1.0f) {
      globals->masterFade = 1.0f;
    }
  }
  if (globals->masterGroup != nullptr) {
    UpdateVoiceGroup(*globals->masterGroup);
  }
}

void SoundThreadTick() {
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  UpdateSoundEngine();
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
  SignalTick();
}

void SoundThreadProc(translation::GuestContext& ctx, uint8_t* base) {
  console::kernel::XSetThreadProcessor(console::kernel::GetCurrentThread(), kSoundThreadProcessor);
  // The division keeps the title's zero-divisor trap: a rate of 0 is reported and ticks
  // back to back.
  const uint32_t period =
      translation::GuardedDivide(ctx, base, kMillisecondsPerSecond, globals->soundTickRate);
  // The thread has no stop flag: when the title terminates it ends inside its Sleep.
  for (;;) {
    SoundThreadTick();
    console::kernel::Sleep(period);
  }
}

void MarkSoundThreadStarted() {
  FrameTickSignal& signal = TickSignal();
  std::lock_guard lock(signal.mutex);
  signal.threadStarted = true;
}

void AwaitSoundTickOfFrame() {
  if (!kiln::chrono::IsUnpaced()) {
    return;
  }
  // Bounded, so that a tick the thread never makes (its sleep began just after a
  // present and so ends a frame later) only delays this frame.
  constexpr auto kLongestWait = std::chrono::milliseconds(250);
  constexpr auto kTerminationCheck = std::chrono::milliseconds(5);
  const auto deadline = std::chrono::steady_clock::now() + kLongestWait;
  FrameTickSignal& signal = TickSignal();
  std::unique_lock lock(signal.mutex);
  if (!signal.threadStarted) {
    return;
  }
  const uint64_t frame = kiln::chrono::PresentedFrameCount();
  while (!(signal.anyTick && signal.tickFrame >= frame) &&
         std::chrono::steady_clock::now() < deadline) {
    signal.ticked.wait_for(lock, kTerminationCheck);
    kiln::system::KernelState* kernel = console::kernel::CurrentKernel();
    if (kernel != nullptr && kernel->is_terminating()) {
      break;
    }
  }
  lock.unlock();
  console::kernel::ExitIfTerminating();
}

}  // namespace starvane
