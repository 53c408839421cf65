// The five owner slots through which game objects feed the looping sounds: the strongest
// claimants of a frame hold them, and each slot's value goes to its primary variable.
#include <span>

#include "game/core/float_ops.h"
#include "sound/engine/sound_system.h"
#include "sound/engine/sound_system_state.h"

namespace starvane {

void ClaimSoundOwnerSlot(OwnerKey key, int32_t value) {
  if (key == 0) {
    return;  // 0 marks a free slot
  }
  auto& slots = SoundSystem().ownerSlots;
  const int32_t chosen = ChooseOwnerSlot(std::span<const SoundOwnerSlot>(slots), key, value);
  if (chosen < 0) {
    return;
  }
  slots[static_cast<uint32_t>(chosen)] = {key, value, 1};
}

void UpdateSoundOwnerSlots() {
  SoundSystemState& system = SoundSystem();
  for (uint32_t i = 0; i < kSoundOwnerSlotCount; ++i) {
    SoundOwnerSlot& slot = system.ownerSlots[i];
    if (slot.active == 0) {
      slot.owner = 0;
      slot.level = 0;
    }
    slot.active = 0;
    const float scaled = static_cast<float>(slot.level) * system.tuning.ownerSlotScale;
    const float level = ClampBelow(ClampAbove(scaled, 0.0f, 0.0f), 1.0f, 1.0f);
    SetPrimaryCueParam(kFirstOwnerSlotVariable + static_cast<int32_t>(i), level);
  }
}

void ResetSoundOwnerSlots() {
  SoundSystem().ownerSlots.fill(SoundOwnerSlot{});
}

}  // namespace starvane
