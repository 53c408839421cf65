// The value kinds' constants from the title data, bound once at start-up.
#pragma once

namespace starvane {
class TitleData;
}

namespace starvane::sound {

struct SoundNodeKindTuning {
  // Added to values at or above 0.0 and taken from others before truncating; also the
  // high-pass filter's gain factor.
  float roundingOffset = 0.0f;
  float coefficientScale = 0.0f;  // the low-pass filter's gain factor
  float cutoffScale = 0.0f;       // a cutoff value to the filter's corner angle per second
  float randomUnitScale = 0.0f;   // a 32-bit generator state to the unit interval
  float springBase = 0.0f;        // the base of the spring's damping factor
  float springScale = 0.0f;       // damping time to the exponent of that base
  float lmin = 0.0f;              // the derivative's scale: the filters' lowest cutoff
};

// Throws TitleDataError naming a missing or ill-typed entry.
SoundNodeKindTuning BindSoundNodeKindTuning(const TitleData& data);

void SetSoundNodeKindTuning(const SoundNodeKindTuning& tuning);
const SoundNodeKindTuning& GetSoundNodeKindTuning();

}  // namespace starvane::sound
