/*
 * Reads the sound system's file names, variable names and scales from the title data and joins
 * them with the bank keywords and names bound by the bank code.
 */
#include "game/core/title_data.h"
#include "sound/banks/bank_title_data.h"
#include "sound/engine/sound_system_state.h"

namespace starvane {

SoundSystemTuning BindSoundSystemTuning(const TitleData& data) {
  // Bound into a local first so that its keywords and names can be moved, not copied, into the
  // result below.
  sound::SoundBankTitleData banks = sound::BindSoundBankTitleData(data);
  return SoundSystemTuning{
      .primaryBankFile = data.GetString("sound.primary_bank"),
      .secondaryBankFile = data.GetString("sound.secondary_bank"),
      .updateVariable = data.GetString("sound.update_variable"),
      .setupVariable = data.GetString("sound.setup_variable"),
      .compareEpsilon = data.GetFloat("sound.compare_epsilon"),
      .ownerSlotScale = data.GetFloat("sound.owner_slot_scale"),
      .keywords = std::move(banks.keywords),
      .names = std::move(banks.names),
  };
}

}  // namespace starvane
