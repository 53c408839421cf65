// The twelve achievement bits that the first mode's ship earns during a game.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

enum AchievementBit : uint32_t {
  kAchievementMultiplier10 = 0x1,
  kAchievementLives9 = 0x2,
  kAchievementBombs9 = 0x4,
  kAchievementPacifist = 0x8,  // survived the no-fire time without firing or bombing
  kAchievementScore100k = 0x10,
  kAchievementScore250k = 0x20,
  kAchievementScore500k = 0x40,
  kAchievementScore1m = 0x80,
  kAchievementScore100kNoDeath = 0x100,
  kAchievementScore250kNoDeath = 0x200,
  kAchievementScore500kNoDeath = 0x400,
  kAchievementScore1mNoDeath = 0x800,
};

// What the achievements look at of the first live ship.
struct ShipProgress {
  int64_t score = 0;
  int32_t lives = 0;
  int32_t bombs = 0;
  int32_t multiplier = 0;
  bool hasFired = false;  // fired or used a bomb
  bool lostLife = false;
  float survivalTime = 0.0f;
};

struct AchievementTuning {
  float noFireTime = 0.0f;
};
AchievementTuning BindAchievementTuning(const TitleData& data);
void SetAchievementTuning(const AchievementTuning& tuning);

// The bits the ship's state earns now.
uint32_t AchievementBitsOf(const ShipProgress& ship);

}  // namespace starvane
