// The sound engine's constants from the title data (data/title/sound.toml), bound once at
// start-up.
#pragma once

#include <string>

#include "game/core/title_data.h"

namespace starvane {

struct SoundEngineTuning {
  float masterFadeStart = 0.0f;  // MasterFade before the first tick
  float masterFadeStep = 0.0f;   // fade per second
  // Turns a natural logarithm of a pitch ratio into the audio library's pitch unit.
  float pitchScale = 0.0f;
  float halfFactor = 0.0f;      // spread share of each front channel
  float frontLevel = 0.0f;      // panned share of each front channel
  float spreadDistance = 0.0f;  // normalised distance below which sources spread out
  float soundAuxiliary = 0.0f;  // the auxiliary value of a new Sound
  std::string waveBankPrefix;
  std::string waveBankSuffix;
};

// Throws TitleDataError naming a missing or ill-typed entry.
SoundEngineTuning BindSoundEngineTuning(const TitleData& data);

void SetSoundEngineTuning(const SoundEngineTuning& tuning);
const SoundEngineTuning& GetSoundEngineTuning();

}  // namespace starvane
