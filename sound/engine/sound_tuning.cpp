/*
 * Binds the sound engine's constants from the title data and keeps the one shared copy.
 * BindSoundEngineTuning only builds a value, including the nested 3-D part; nothing changes for
 * readers until SetSoundEngineTuning stores it. Code that needs a constant then reads it through
 * GetSoundEngineTuning.
 */
#include "sound/engine/sound_tuning.h"

#include <string>

#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

// Holds the defaults, zeros and empty strings, until SetSoundEngineTuning is called, so that call
// has to come before the first use of a constant.
kiln::NeverDestroyed<SoundEngineTuning> tuning;

Sound3DTuning BindSound3DTuning(const TitleData& data) {
  // Adds the common key prefix: "half_turn" reads "sound.3d.half_turn".
  auto f = [&data](const char* role) { return data.GetFloat(std::string("sound.3d.") + role); };
  // The solo entry is compared with 0 before it is narrowed, so a nonzero integer becomes 1; a
  // plain cast to a byte would turn 256 into 0.
  return Sound3DTuning{
      .gainRolloffScale = f("gain_rolloff_scale"),
      .effectRolloffScale = f("effect_rolloff_scale"),
      .defaultMinDistance = f("default_min_distance"),
      .defaultMaxDistance = f("default_max_distance"),
      .halfTurn = f("half_turn"),
      .lowerCosine = f("lower_cosine"),
      .angleUnit = f("angle_unit"),
      .coneAngleFactor = f("cone_angle_factor"),
      .effectCurveFactor = f("effect_curve_factor"),
      .levelFactor = f("level_factor"),
      .solo = static_cast<uint8_t>(data.GetInt("sound.3d.solo") != 0),
      .effectLevelOffset = f("effect_level_offset"),
  };
}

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
      .positional = BindSound3DTuning(data),
  };
}

void SetSoundEngineTuning(const SoundEngineTuning& value) {
  *tuning = value;
}

// Returns a reference to the shared copy, not a snapshot: a later SetSoundEngineTuning shows
// through a reference that is still held.
const SoundEngineTuning& GetSoundEngineTuning() {
  return *tuning;
}

}  // namespace starvane
