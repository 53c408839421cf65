/*
 * Holds the constants shared by the value kinds: BindSoundNodeKindTuning reads them from the title
 * data and SetSoundNodeKindTuning publishes them to the getter's callers.
 */
#include "sound/banks/kinds/kind_tuning.h"

#include "game/core/title_data.h"

namespace starvane::sound {
namespace {

SoundNodeKindTuning tuning;

}  // namespace

// Returns a separate struct, so the values in use stay as they are until the setter is called. The
// lmin field shares the biquad's lowest cutoff entry and follows any change to it.
SoundNodeKindTuning BindSoundNodeKindTuning(const TitleData& data) {
  return SoundNodeKindTuning{
      .roundingOffset = data.GetFloat("sound_banks.value_kinds.rounding_offset"),
      .coefficientScale = data.GetFloat("sound_banks.value_kinds.coefficient_scale"),
      .cutoffScale = data.GetFloat("sound_banks.value_kinds.cutoff_scale"),
      .randomUnitScale = data.GetFloat("sound_banks.value_kinds.random_unit_scale"),
      .springBase = data.GetFloat("sound_banks.value_kinds.spring_base"),
      .springScale = data.GetFloat("sound_banks.value_kinds.spring_scale"),
      .lmin = data.GetFloat("biquad.cutoff_min"),
  };
}

void SetSoundNodeKindTuning(const SoundNodeKindTuning& value) {
  tuning = value;
}

const SoundNodeKindTuning& GetSoundNodeKindTuning() {
  return tuning;
}

}  // namespace starvane::sound
