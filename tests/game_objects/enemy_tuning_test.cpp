// The enemies' authored tuning keeps the relations the game relies on.
#include <cmath>
#include <numbers>

#include "game/objects/enemy_tuning.h"
#include "kiln/xex/xex_builder.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

constexpr float kFullTurn = 2.0f * std::numbers::pi_v<float>;

// Each row multiplies a number of steps by the angle of one step, and the product must come to 2
// pi. Too small a product would leave a gap in an outline or a ring, too large a one would
// overlap. The ring of 5 takes startBlue as its factor, so changing that value also changes the
// ring's spacing.
TEST(EnemyTuningData, OutlinesCloseRingsSpreadEvenlyAndTheWrapsAreFullTurns) {
  TitleData data(BuiltTitleImage());
  const EnemyTuning t = BindEnemyTuning(data);
  const EnemyTuning::Attractor& a = t.attractor;
  struct Turn {
    const char* what;
    float value;
  };
  for (const Turn& turn : {
           Turn{"attractor outline", 24.0f * a.angleUnit * a.outlineStep},
           Turn{"ring of 7", 7.0f * a.angleUnit * a.ring7Factor},
           Turn{"ring of 5", 5.0f * a.angleUnit * a.startBlue},
           Turn{"ring of 3", 3.0f * a.angleUnit * a.ring3Factor},
           Turn{"brood outline", 12.0f * t.brood.angleUnit * t.brood.outlineStep},
           Turn{"drone outline", 8.0f * t.drone.shapeStep * t.drone.shapeTurn},
           Turn{"deflector wrap", static_cast<float>(t.deflector.wrapPeriod)},
           Turn{"chain wrap", static_cast<float>(t.chain.turnWrapPeriod)},
       }) {
    EXPECT_NEAR(turn.value, kFullTurn, 1e-5f) << turn.what;
  }
  // The period and its inverse are stored separately, so a change to one needs the matching change
  // to the other.
  EXPECT_NEAR(t.deflector.wrapInverse * t.deflector.wrapPeriod, 1.0, 1e-6);
  EXPECT_NEAR(t.chain.turnWrapScale * t.chain.turnWrapPeriod, 1.0, 1e-6);
  EXPECT_GT(t.chain.strongHit, 1.0f);  // one usual shot only flashes a segment
  EXPECT_EQ(t.knockback.shape.size() % 2, 0u);
}

TEST(EnemyTuningData, TheAttractModesAttractorsAppearWithinReachOfEachOther) {
  TitleData data(BuiltTitleImage());
  const float x = data.GetFloat("world.attract_spread_x");
  const float y = data.GetFloat("world.attract_spread_y");
  // With the spreads as half extents, the farthest pair sits in opposite corners: spreads of 3 and
  // 4 would put them 2 * 5 = 10 apart.
  EXPECT_LE(2.0f * std::sqrt(x * x + y * y), BindEnemyTuning(data).attractor.reach);
}

TEST(EnemyTuningData, AMissingOrBadEntryStopsBindingNamingIt) {
  kiln::xex::ImageBuilder builder(1, 0x82000000, 0x100000, 0x82020000);
  // The image holds a single entry from another group, so binding must fail, and the error must
  // name the attractor's reach as the entry at fault.
  builder.AddF32("objects.kills.explosion_speed_b", 12.0f);
  std::vector<uint8_t> image = builder.Build();
  try {
    BindEnemyTuning(TitleData(image));
    FAIL() << "bound without an error";
  } catch (const TitleDataError& error) {
    EXPECT_NE(std::string(error.what()).find("enemies.attractor.reach"), std::string::npos)
        << error.what();
  }
}

}  // namespace
}  // namespace starvane::testing
