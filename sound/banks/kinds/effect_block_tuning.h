// Limits of the two effect-parameter kinds that send a whole reverb setting, from the title
// data (data/title/sound_banks.toml; three reverb limits are the effects' own constants),
// bound once at start-up.
#pragma once

#include "game/core/title_data.h"

namespace starvane::sound {

// Kind 38, the reverb's native block; one limit per letter, shared where fields share it.
struct NativeBlockLimits {
  float a = 0.0f;  // reflections delay (ms)
  float b = 0.0f;  // reverb and rear delays (ms)
  float c = 0.0f;  // the four placement fields
  float d = 0.0f;  // early and late diffusion
  float e = 0.0f;  // low EQ gain; upper limit of the room size
  float f = 0.0f;  // low EQ cutoff
  float g = 0.0f;  // high EQ gain
  float h = 0.0f;  // high EQ cutoff
  float i = 0.0f;  // lowest room filter frequency; highest reflections and reverb gain (dB)
  float j = 0.0f;  // highest room filter frequency
  float k = 0.0f;  // lowest room filter, reflections and reverb gain (dB)
  float l = 0.0f;  // shortest decay time
};

// Kind 48, the I3DL2 listener setting.
struct I3DL2BlockLimits {
  float levelFloor = 0.0f;  // lowest level (mB) of the room, reflections and reverb
  float levelScale = 0.0f;  // millibels per decade of gain
  float rolloffMax = 0.0f;
  float decayMin = 0.0f;  // shortest decay and lowest ratio; longest reverb delay
  float decayMax = 0.0f;  // longest decay; lowest high-frequency reference
  float decayRatioMax = 0.0f;
  float reflectionsFloor = 0.0f;  // what a reflections or reverb level below the floor takes
  float levelMax = 0.0f;          // highest reflections and reverb level (mB)
  float reflectionsDelayMax = 0.0f;
  float diffusionMax = 0.0f;
  float densityMax = 0.0f;
  float hfReferenceMax = 0.0f;
};

struct EffectBlockTuning {
  NativeBlockLimits native;
  I3DL2BlockLimits i3dl2;
};

// Throws TitleDataError naming a missing or ill-typed entry.
EffectBlockTuning BindEffectBlockTuning(const TitleData& data);

void SetEffectBlockTuning(const EffectBlockTuning& tuning);
const EffectBlockTuning& GetEffectBlockTuning();

}  // namespace starvane::sound
