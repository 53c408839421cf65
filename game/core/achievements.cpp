/*
 * Derives the achievement bits from a snapshot of the ship, keeping no record between calls. A bit
 * can therefore vanish again, for instance when lives fall below nine, and a caller that wants to
 * keep it must collect it.
 */
#include "game/core/achievements.h"

namespace starvane {
namespace {

struct ScoreStep {
  int64_t above;
  uint32_t bit;
  uint32_t noDeathBit;
};

constexpr ScoreStep kScoreSteps[] = {
    {100000, kAchievementScore100k, kAchievementScore100kNoDeath},
    {250000, kAchievementScore250k, kAchievementScore250kNoDeath},
    {500000, kAchievementScore500k, kAchievementScore500kNoDeath},
    {1000000, kAchievementScore1m, kAchievementScore1mNoDeath},
};
constexpr int32_t kManyLivesOrBombs = 9;
constexpr int32_t kHighMultiplier = 10;

AchievementTuning tuning;

}  // namespace

AchievementTuning BindAchievementTuning(const TitleData& data) {
  return AchievementTuning{.noFireTime = data.GetFloat("achievements.no_fire_time")};
}

void SetAchievementTuning(const AchievementTuning& value) {
  tuning = value;
}

uint32_t AchievementBitsOf(const ShipProgress& ship) {
  uint32_t bits = 0;
  for (const ScoreStep& step : kScoreSteps) {
    // Strictly above, and the steps add up: 300000 sets the 100k and 250k bits, while exactly
    // 250000 sets only 100k.
    if (ship.score > step.above) {
      bits |= step.bit;
      if (!ship.lostLife) {
        bits |= step.noDeathBit;
      }
    }
  }
  if (ship.lives >= kManyLivesOrBombs) {
    bits |= kAchievementLives9;
  }
  if (ship.bombs >= kManyLivesOrBombs) {
    bits |= kAchievementBombs9;
  }
  if (ship.multiplier >= kHighMultiplier) {
    bits |= kAchievementMultiplier10;
  }
  // The time starts at 0, so before SetAchievementTuning a new ship would qualify at once.
  if (!ship.hasFired && !ship.lostLife && ship.survivalTime >= tuning.noFireTime) {
    bits |= kAchievementPacifist;
  }
  return bits;
}

}  // namespace starvane
