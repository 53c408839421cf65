// Binds the sound-bank keywords and the sound-id names from the title image at start-up.
#pragma once

#include "sound/banks/bank_keywords.h"
#include "sound/banks/kinds/kind_tuning.h"

namespace starvane {
class TitleData;
}

namespace starvane::sound {

struct SoundBankTitleData {
  SoundBankKeywords keywords;
  SoundIdNames names;
  SoundNodeKindTuning kinds;  // for SetSoundNodeKindTuning before the banks are parsed
};

// Throws TitleDataError naming a missing or ill-typed entry, or keywords that cannot name a
// bank file.
SoundBankTitleData BindSoundBankTitleData(const TitleData& title_data);

}  // namespace starvane::sound
