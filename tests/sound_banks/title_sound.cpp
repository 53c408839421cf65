/*
 * Brings up the sound engine and both sound banks from the title image, then steps them frame by
 * frame. Start binds the tunings first, since the engine and the banks are built on them, and
 * turns a binding error into text. The state lives in process-wide objects, not in TitleSound, so
 * two started instances would share it and the first destroyed would clear it for both.
 */
#include "tests/sound_banks/title_sound.h"

#include <fstream>
#include <iterator>
#include <vector>

#include <fmt/format.h>

#include "game/core/title_data.h"
#include "game/objects/hopper_count.h"
#include "kiln/cvar/cvar.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_system.h"
#include "sound/engine/sound_system_state.h"
#include "sound/engine/speaker_panning.h"

namespace starvane::sound::test {

std::string TitleSound::Start(const std::filesystem::path& game_data) {
  std::ifstream file(game_data / "default.xex", std::ios::binary);
  const std::vector<uint8_t> image(std::istreambuf_iterator<char>(file), {});
  if (image.empty()) {
    return fmt::format("{}: no title image", game_data.string());
  }
  if (!kiln::cvar::SetFlagText("game_data_root", game_data.string(),
                               kiln::cvar::ValueSource::kRuntime)) {
    return "game_data_root cannot be set";
  }
  try {
    const TitleData data(image);
    // As at program start: the shared generator and clocks from 0, no Hopper about.
    InitSoundGlobals();
    HopperCount = 0;
    const SoundEngineTuning engine = BindSoundEngineTuning(data);
    InitSoundEngine(engine, BindAudioEffectTuning(data));
    SoundSystem() = SoundSystemState{};
    SoundSystem().tuning = BindSoundSystemTuning(data);
    SetSubmixTuning(BindSubmixTuning(data));
    SpeakerGains().spreadDistance = engine.spreadDistance;
    SetupSpeakerGains();
  } catch (const TitleDataError& error) {
    return error.what();
  }
  // Set before the banks are made, so the destructor also cleans up after a bank that does not
  // parse; an earlier return leaves it nothing to do.
  started_ = true;
  InitSoundSystem();
  const bool parsed = SoundSystem().primaryParsed && SoundSystem().secondaryParsed;
  ResolveCueNames();
  StartSoundBanks();
  return parsed ? std::string() : "a sound bank does not parse";
}

TitleSound::~TitleSound() {
  if (!started_) {
    return;
  }
  delete SoundSystem().primaryBank;
  delete SoundSystem().secondaryBank;
  // The deletes come first, because this assignment drops the bank pointers.
  SoundSystem() = SoundSystemState{};
  InitSoundGlobals();
}

void TitleSound::Frame() {
  SoundThreadTick();
  UpdateSoundBanks();
}

}  // namespace starvane::sound::test
