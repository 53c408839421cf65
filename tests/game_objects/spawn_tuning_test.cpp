// The authored spawn and hunter tuning: its pinned values and the orderings the director
// relies on.
#include <gtest/gtest.h>

#include <vector>

#include "game/core/arena.h"
#include "game/objects/object_tuning.h"
#include "game/objects/spawn_tuning.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

// Each value strictly above the one before it.
void ExpectRising(const std::vector<float>& chain, const char* what) {
  // Equal neighbours fail as well, because the comparison is strict. The step number in the
  // message is the index of the upper value, and a list with fewer than two values passes
  // unchecked.
  for (size_t i = 1; i < chain.size(); ++i) {
    EXPECT_LT(chain[i - 1], chain[i]) << what << ", step " << i;
  }
}

TEST(SpawnTuningData, TheAuthoredDirectorKeepsItsPinsAndOrderings) {
  TitleData data(BuiltTitleImage());
  SpawnTuning tuning = BindSpawnTuning(data);
  const SpawnDirectorTuning& t = tuning.director;
  ArenaTuning arena = BindArenaTuning(data);

  // These pins tie together values that are authored as separate entries. Changing one of a pair
  // without the other fails here, even when each value is reasonable by itself.
  EXPECT_EQ(t.sequenceSeekerClock, arena.halfWidth);
  EXPECT_EQ(t.assaultClock2, arena.halfHeight);
  EXPECT_EQ(tuning.patterns.spawnClearance2, t.clockGateLate);
  EXPECT_EQ(tuning.patterns.droneSpread, t.startInterval);
  EXPECT_NEAR(tuning.patterns.ringArc, 6.2831853f, 1e-6f);

  ExpectRising({t.burstKind2Chance, t.burstKind3Chance, t.burstKind6Chance, t.burstKind7Chance},
               "burst kinds");
  // The order follows the chances and not the kind numbers, so kind 1 comes last here.
  ExpectRising({t.ringKind2Chance, t.ringKind3Chance, t.ringKind1Chance}, "ring kinds");
  ExpectRising({t.burstChance, t.ringChance, t.assaultChance}, "sequences");
  ExpectRising({t.tier5SeekerChance, t.tier5EvaderChance, t.tier5DividerChance}, "tier 5 kinds");
  ExpectRising({t.clockGateLate, t.countBand1, t.countBand2, t.countBand3, t.countBand4},
               "count bands");
  // With the pin above, assaultClock2 equals the arena's half height, so that height must also
  // stay between clockGateLate and assaultClock3.
  ExpectRising({t.clockGateLate, t.assaultClock2, t.assaultClock3, t.assaultClock4},
               "assault clocks");
  EXPECT_GT(t.lateClock, t.tier3Clock);
  // The tiers come in order, the first after the first timer spawn.
  ExpectRising({t.clockStep, t.startInterval, t.tier3Clock, t.lateClock, t.tier5Clock}, "tiers");
}

TEST(SpawnTuningData, TheDividerSplitsEvenlyAndHuntersBounceAsMirrors) {
  ObjectTuning t = BindObjectTuning(TitleData(BuiltTitleImage()));
  EXPECT_EQ(t.doubling, 2.0f);
  // Three steps of unit times factor make one full turn, so each step is about 2.0944 radians, or
  // 120 degrees.
  EXPECT_NEAR(3.0f * t.divider.splitAngleUnit * t.divider.splitAngleFactor, 6.2831853f, 1e-5f);
  // A factor of 2 is what makes v - k(v.n)n a true mirror: (3, 1) against the normal (-1, 0)
  // becomes (-3, 1). A factor of 1 would only cancel the part of the speed that runs into the
  // wall.
  EXPECT_EQ(t.seekers.wallBounce, 2.0f);
  EXPECT_EQ(t.hopper.spinChance, 0.5f);
  EXPECT_EQ(t.divider.radius, t.kills.explosionSpeed);
  EXPECT_EQ(t.hopper.shape.size(), 6u);
  EXPECT_EQ(t.evader.shape.size(), 16u);
  EXPECT_EQ(t.divider.shape.size(), 12u);
  EXPECT_EQ(t.divider.pieceShape.size(), 12u);
}

}  // namespace
}  // namespace starvane::testing
