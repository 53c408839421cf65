/*
 * Brings up the sound engine in a fixed order: tunings from the title image first, then a manually
 * clocked back end made the active one, then the engine, the speaker gains and the wave banks.
 * Banks are parsed into the engine's own pool and kept until the destructor. A frame is one sound
 * thread tick followed by a bank update under the sound lock.
 */
#include "tests/sound_banks/manual_sound_engine.h"

#include <fstream>
#include <iterator>

#include "console/kernel/critical_section.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/cvar/cvar.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"

namespace starvane::sound::test {
namespace {

// An unreadable file gives an empty vector here, not an error.
std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

}  // namespace

ManualSoundEngine::ManualSoundEngine(const std::filesystem::path& title_image,
                                     const std::filesystem::path& game_data,
                                     uint32_t output_channels, const std::string& capture)
    : image_(ReadBytes(title_image)) {
  data_.emplace(image_);
  const SoundEngineTuning engine = BindSoundEngineTuning(*data_);
  tuning_ = BindSoundSystemTuning(*data_);
  SetSoundNodeKindTuning(tuning_.kinds);
  SetSubmixTuning(BindSubmixTuning(*data_));
  kiln::cvar::SetFlagText("game_data_root", game_data.string(), kiln::cvar::ValueSource::kRuntime);

  kiln::audio::sdl::SDLAudioOptions options;
  options.clock = kiln::audio::sdl::AudioClock::kManual;
  options.capture_path = capture;
  options.output_channels = output_channels;
  backEnd_ = kiln::audio::sdl::SDLAudioSystem::Create(options);
  kiln::audio::SetActiveAudioSystem(backEnd_.get());
  InitSoundEngine(engine, BindAudioEffectTuning(*data_));
  SpeakerGains().spreadDistance = engine.spreadDistance;
  SetupSpeakerGains();
  LoadWaveBanks(*SoundGlobals().waveBanks, engine.waveBankPrefix, engine.waveBankSuffix);
  cache_ = std::make_unique<ChunkFileCache>(tuning_.keywords.data_names());
}

ManualSoundEngine::~ManualSoundEngine() {
  // The banks go down while the back end is still active and the pool alive; backEnd_ and pool_
  // are members and are released only after this body has run.
  for (const std::unique_ptr<SoundBank>& bank : loaded_) {
    DestroySoundBank(*bank);
  }
  loaded_.clear();
  kiln::audio::SetActiveAudioSystem(nullptr);
}

SoundBank* ManualSoundEngine::LoadBank(const std::filesystem::path& file) {
  auto bank = std::make_unique<SoundBank>(pool_);
  if (ParseSoundBank(*bank, file.string(), nullptr, {tuning_.keywords, *cache_}) != 1) {
    // Returning here frees the bank. It never enters loaded_, so the destructor does not call
    // DestroySoundBank on it.
    return nullptr;
  }
  CreateBankVoices(*bank);
  StartBankVariables(*bank);
  SetupBankOutputs(*bank, tuning_.updateVariable.c_str(), tuning_.setupVariable.c_str(), true);
  // Each bank sits in its own heap block, so pointers returned earlier stay valid when loaded_
  // grows.
  loaded_.push_back(std::move(bank));
  return loaded_.back().get();
}

void ManualSoundEngine::UpdateFrame(SoundBank& bank) {
  // The tick runs before UpdateBank takes the sound lock, not under it.
  SoundThreadTick();
  UpdateBank(bank);
}

void ManualSoundEngine::UpdateBank(SoundBank& bank) {
  console::kernel::RtlEnterCriticalSection(&SoundLock());
  UpdateSoundBank(bank, tuning_.compareEpsilon, &SoundGlobals().soundVoiceTotal);
  console::kernel::RtlLeaveCriticalSection(&SoundLock());
}

}  // namespace starvane::sound::test
