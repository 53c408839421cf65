/*
 * Reads keywords, sound-id names and node-kind tuning from the title data into one struct, and
 * throws instead of returning it when the keyword check gives a non-empty fault.
 */
#include "sound/banks/bank_title_data.h"

#include "game/core/title_data.h"

namespace starvane::sound {

SoundBankTitleData BindSoundBankTitleData(const TitleData& title_data) {
  SoundBankTitleData bound{ReadSoundBankKeywords(title_data), ReadSoundIdNames(title_data),
                           BindSoundNodeKindTuning(title_data)};
  if (std::string fault = CheckSoundBankKeywords(bound.keywords); !fault.empty()) {
    throw TitleDataError("sound_banks: " + fault);
  }
  return bound;
}

}  // namespace starvane::sound
