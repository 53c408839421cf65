/*
 * Turns numbered events into cue plays or engine-variable writes, and keeps the slots that drive
 * looping sounds. An owner calls AcquireSoundSlot again in each frame it wants to be heard.
 * UpdateSoundSlots runs after those claims, drops the slots that were not renewed and sends the
 * remaining levels to the bank variables.
 */
#include "game/second_mode/game_events.h"

#include "game/second_mode/second_mode_tuning.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace {

constexpr int32_t kEngineVariable = 12;
constexpr int32_t kFirstEvent = 2;

// Cues of events 2 to 26; events 3 and 4 drive the engine variable instead.
constexpr std::array<int32_t, 25> kEventCues = {
    46, -1, -1, 40, 42, 43, 41, 44, 48, 47, 51, 39, 50,
    45, 59, 60, 61, 55, 58, 52, 54, 53, 56, 38, 57,
};

std::array<SoundSlot, kSoundSlotCount> g_slots;

}  // namespace

void PlayGameEventSound(int32_t event) {
  if (event == EventEngineOff) {
    SetSecondaryCueParam(kEngineVariable, 0.0f);
  } else if (event == EventEngineOn) {
    SetSecondaryCueParam(kEngineVariable, 1.0f);
  } else if (event >= kFirstEvent && event <= EventWellHit) {
    // The table starts at event 2, so event 12 reads entry 10, which is cue 51.
    PlaySecondaryCue(kEventCues[event - kFirstEvent]);
  }
}

std::array<SoundSlot, kSoundSlotCount>& GetSoundSlots() {
  return g_slots;
}

void AcquireSoundSlot(OwnerKey owner, int32_t level) {
  const int32_t i = ChooseOwnerSlot(std::span<const SoundSlot>(g_slots), owner, level);
  if (i < 0) {
    return;
  }
  g_slots[i].owner = owner;
  g_slots[i].level = level;
  g_slots[i].claimed = 1;
}

void UpdateSoundSlots() {
  for (SoundSlot& slot : g_slots) {
    if (slot.claimed == 0) {
      slot.owner = 0;
      slot.level = 0;
    }
    // Spending the claim here makes it last one frame.
    slot.claimed = 0;
  }
  const SoundSlotTuning& k = GetSecondModeTuning().slots;
  for (int32_t i = 0; i < kSoundSlotCount; ++i) {
    SoundSlot& slot = g_slots[i];
    const int32_t variable = kFirstSlotVariable + i;
    if (slot.owner == 0) {
      if (slot.playing == 1) {
        SetSecondaryCueParam(variable, 0.0f);
        slot.playing = 0;
      }
      continue;
    }
    slot.playing = 1;
    // With a levelScale of 0.125, level 4 sends 0.5, while level 8 reaches 1 and sends levelHigh
    // instead.
    const float v = static_cast<float>(static_cast<double>(slot.level) * k.levelScale);
    float value = v;
    if (v - 1.0f >= 0.0f) {
      value = k.levelHigh;
    } else if (v <= 0.0f) {
      value = k.levelLow;
    }
    SetSecondaryCueParam(variable, value);
  }
}

void ClearSoundSlots() {
  // This clears playing as well, so the next update sends no zero for a variable that was being
  // driven.
  g_slots = {};
}

}  // namespace starvane
