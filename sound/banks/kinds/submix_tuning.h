// Constants of the submix kinds, from the title data (data/title/sound_banks.toml), bound
// once at start-up.
#pragma once

#include <array>

#include "game/core/title_data.h"

namespace starvane::sound {

struct SubmixTuning {
  // The panned submix's variables after loading: levels 0 to 3, and level 5.
  float pannedLevel = 0.0f;
  float pannedLastLevel = 0.0f;
  // Panning parameters after the azimuth: speaker mode 0 takes all three, mode 2 the
  // spread distance and the two others.
  std::array<float, 3> mode0Panning{};
  std::array<float, 2> mode2Panning{};
  float gainThreshold = 0.0f;  // a speaker gain at or below it gets no channel map entry
};

// Throws TitleDataError naming a missing or ill-typed entry.
SubmixTuning BindSubmixTuning(const TitleData& data);

void SetSubmixTuning(const SubmixTuning& tuning);
const SubmixTuning& GetSubmixTuning();

}  // namespace starvane::sound
