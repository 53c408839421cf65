// The sound engine's constants from the title data (data/title/sound.toml), bound once at
// start-up.
#pragma once

#include <cstdint>
#include <string>

#include "game/core/title_data.h"

namespace starvane {

// The 3-D sound model's constants.
struct Sound3DTuning {
  float gainRolloffScale = 0.0f;    // the listener's scale of the gain curve's rolloff
  float effectRolloffScale = 0.0f;  // and of the effect curve's
  float defaultMinDistance = 0.0f;  // curve limits of inputs left empty
  float defaultMaxDistance = 0.0f;
  float halfTurn = 0.0f;     // the cone angle of a direction below the lower cosine
  float lowerCosine = 0.0f;  // below it acos is not asked
  float angleUnit = 0.0f;    // radians to the unit of the cone inputs
  float coneAngleFactor = 0.0f;
  float effectCurveFactor = 0.0f;  // the effect curve between its distances
  float levelFactor = 0.0f;
  uint8_t solo = 0;  // while set, only soloed nodes are heard
  float effectLevelOffset = 0.0f;
};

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
  Sound3DTuning positional;
};

// Throws TitleDataError naming a missing or ill-typed entry.
SoundEngineTuning BindSoundEngineTuning(const TitleData& data);

void SetSoundEngineTuning(const SoundEngineTuning& tuning);
const SoundEngineTuning& GetSoundEngineTuning();

}  // namespace starvane
