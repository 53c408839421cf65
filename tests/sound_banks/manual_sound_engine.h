// The sound engine on the real audio library, rendered by the runtime's back end in manual
// mode (only Render renders), with the title's tunings bound from a packed title image: for
// the playback tests and the bank benchmarks, which step a bank frame by frame as the game
// does.
#pragma once

#include <cstdint>
#include <filesystem>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "game/core/title_data.h"
#include "kiln/audio/audio_system.h"
#include "sound/banks/chunk_file_cache.h"
#include "sound/banks/page_pool.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/sound_system_state.h"

namespace starvane::sound::test {

class ManualSoundEngine {
 public:
  // Wave banks are found under `game_data`; `capture` empty writes no capture. Throws
  // TitleDataError when the image's tunings cannot be used.
  ManualSoundEngine(const std::filesystem::path& title_image,
                    const std::filesystem::path& game_data, uint32_t output_channels,
                    const std::string& capture);
  ~ManualSoundEngine();
  ManualSoundEngine(const ManualSoundEngine&) = delete;
  ManualSoundEngine& operator=(const ManualSoundEngine&) = delete;

  // Parses the bank file and runs its start-up steps; null when it does not parse. The
  // bank lives as long as the engine.
  SoundBank* LoadBank(const std::filesystem::path& file);
  // One video frame as the game runs it: the sound thread's tick, then the bank update.
  void UpdateFrame(SoundBank& bank);
  // The bank update alone, under the sound lock.
  void UpdateBank(SoundBank& bank);
  bool Render(uint32_t samples) { return backEnd_->Render(samples); }

 private:
  std::vector<uint8_t> image_;
  std::optional<TitleData> data_;
  SoundSystemTuning tuning_;
  std::unique_ptr<kiln::audio::AudioSystem> backEnd_;
  PagePool pool_;
  std::unique_ptr<ChunkFileCache> cache_;
  std::vector<std::unique_ptr<SoundBank>> loaded_;
};

}  // namespace starvane::sound::test
