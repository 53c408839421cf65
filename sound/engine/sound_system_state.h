// What the sound system's entry points share: the two banks, the game's id tables, the
// music flag, the owner slots and the title data they were bound with. Tests set it up
// directly.
#pragma once

#include <array>
#include <cstdint>
#include <string>

#include "game/core/owner_slots.h"
#include "sound/banks/bank_keywords.h"

namespace starvane {

namespace sound {
class SoundBank;
}

class TitleData;

inline constexpr uint32_t kSoundOwnerSlotCount = 5;
inline constexpr uint32_t kFirstSecondaryCueId = 38;
inline constexpr uint32_t kFirstSecondaryVariableId = 10;
inline constexpr int32_t kFrontEndMusicCue = 32;
inline constexpr int32_t kInGameMusicCue = 33;
inline constexpr int32_t kHopperCountVariable = 2;
inline constexpr int32_t kFirstOwnerSlotVariable = 3;

// One looping-sound owner: `owner` is its key (0 = free), `level` its value this frame.
struct SoundOwnerSlot {
  OwnerKey owner = 0;
  int32_t level = 0;
  uint8_t active = 0;  // claimed since the last UpdateSoundOwnerSlots
};

struct SoundSystemTuning {
  std::string primaryBankFile;
  std::string secondaryBankFile;
  std::string updateVariable;   // fed by every bank update
  std::string setupVariable;    // set once by the output set-up
  float compareEpsilon = 0.0f;  // below it, cue comparisons count as equal
  float ownerSlotScale = 0.0f;  // owner value to variable value
  sound::SoundBankKeywords keywords;
  sound::SoundIdNames names;
};

// Throws TitleDataError naming a missing or ill-typed entry.
SoundSystemTuning BindSoundSystemTuning(const TitleData& data);

struct SoundSystemState {
  SoundSystemState() {
    cueIds.fill(-1);
    variableIds.fill(-1);
  }

  sound::SoundBank* primaryBank = nullptr;
  sound::SoundBank* secondaryBank = nullptr;
  // Whether each bank's parse left its lock held for the start-up.
  bool primaryParsed = false;
  bool secondaryParsed = false;
  std::array<int16_t, sound::kSoundCueIds> cueIds;  // cue-table index by sound id, -1 none
  std::array<int16_t, sound::kSoundVariableIds> variableIds;  // node-table index, -1 none
  uint8_t inGameMusicFlag = 0;
  std::array<SoundOwnerSlot, kSoundOwnerSlotCount> ownerSlots{};
  SoundSystemTuning tuning;
};

SoundSystemState& SoundSystem();

}  // namespace starvane
