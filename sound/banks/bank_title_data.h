// Binds the sound-bank keywords and the sound-id names from the title image at start-up.
#pragma once

#include "sound/banks/bank_keywords.h"

namespace starvane {
class TitleData;
}

namespace starvane::sound {

struct SoundBankTitleData {
  SoundBankKeywords keywords;
  SoundIdNames names;
};

// Throws TitleDataError naming a missing or ill-typed entry, or keywords that cannot name a
// bank file.
SoundBankTitleData BindSoundBankTitleData(const TitleData& title_data);

}  // namespace starvane::sound
