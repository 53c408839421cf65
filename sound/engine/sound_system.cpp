// The sound engine's entry points, empty until it lands: the title is silent.
#include "sound/engine/sound_system.h"

namespace starvane {

void StartSoundThread() {}
void InitSoundSystem() {}
void ResolveCueNames() {}
void StartSoundBanks() {}
void ClearSoundOwnerSlots() {}
void PlayPrimaryCue(int32_t /*id*/) {}
void PlaySecondaryCue(int32_t /*id*/) {}
void SetPrimaryCueParam(int32_t /*id*/, float /*value*/) {}
void SetSecondaryCueParam(int32_t /*id*/, float /*value*/) {}
void SetGameMusic(uint8_t /*inGame*/) {}
void UpdateSoundOwnerSlots() {}
void UpdateSoundBanks() {}

}  // namespace starvane
