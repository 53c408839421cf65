/*
 * Reads the submix constants into a struct and keeps one shared copy. Binding only builds the
 * value; the getter returns zero defaults until the setter has stored it.
 */
#include "sound/banks/kinds/submix_tuning.h"

#include <algorithm>

namespace starvane::sound {
namespace {

SubmixTuning bound;

template <size_t N>
std::array<float, N> Floats(const TitleData& data, std::string_view name) {
  // The copy below has no bound of its own: it relies on getting at most N values.
  const std::vector<float> values = data.GetFloats(name, N);
  std::array<float, N> out{};
  std::copy(values.begin(), values.end(), out.begin());
  return out;
}

}  // namespace

SubmixTuning BindSubmixTuning(const TitleData& data) {
  return {
      .pannedLevel = data.GetFloat("sound_banks.submixes.panned_level"),
      .pannedLastLevel = data.GetFloat("sound_banks.submixes.panned_last_level"),
      .mode0Panning = Floats<3>(data, "sound_banks.submixes.mode0_panning"),
      .mode2Panning = Floats<2>(data, "sound_banks.submixes.mode2_panning"),
      .gainThreshold = data.GetFloat("sound_banks.submixes.gain_threshold"),
  };
}

void SetSubmixTuning(const SubmixTuning& tuning) {
  bound = tuning;
}

const SubmixTuning& GetSubmixTuning() {
  return bound;
}

}  // namespace starvane::sound
