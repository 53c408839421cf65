#include "sound/engine/sound_tuning.h"

namespace starvane {
namespace {

SoundEngineTuning tuning;

}  // namespace

SoundEngineTuning BindSoundEngineTuning(const TitleData& data) {
  return SoundEngineTuning{
      .masterFadeStart = data.GetFloat("sound.master_fade_start"),
      .masterFadeStep = data.GetFloat("sound.master_fade_step"),
      .pitchScale = data.GetFloat("sound.pitch_scale"),
      .halfFactor = data.GetFloat("sound.half_factor"),
      .frontLevel = data.GetFloat("sound.front_level"),
      .spreadDistance = data.GetFloat("sound.spread_distance"),
      .soundAuxiliary = data.GetFloat("sound.sound_auxiliary"),
      .waveBankPrefix = data.GetString("sound.wave_bank_prefix"),
      .waveBankSuffix = data.GetString("sound.wave_bank_suffix"),
  };
}

void SetSoundEngineTuning(const SoundEngineTuning& value) {
  tuning = value;
}

const SoundEngineTuning& GetSoundEngineTuning() {
  return tuning;
}

}  // namespace starvane
