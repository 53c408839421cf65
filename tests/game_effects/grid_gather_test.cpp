// What a grid step takes from the first mode's objects: the ships by the rules of their
// walk, the oldest bomb blast, and every shot in its shot-grid cell.
#include <gtest/gtest.h>

#include "game/core/title_data.h"
#include "game/effects/grid_simulation.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

class GridGatherTest : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    SetObjectTuning(BindObjectTuning(TitleData(BuiltTitleImage())));
    GetObjectWorld().Reset();
    ASSERT_TRUE(GetObjectWorld().InitGrids());
  }
  void TearDown() override { GetObjectWorld().Reset(); }

  // A shown ship without its ring: the ring does not decide the push.
  PlayerShip* Ship(Point2 at, bool shown, bool spawning) {
    auto* ship = GetObjectWorld().Make<PlayerShip>(at);
    ship->shown = shown ? 1 : 0;
    ship->ringShown = 0;
    ship->flags = spawning ? (ship->flags | kSpawning) : (ship->flags & ~uint32_t(kSpawning));
    return ship;
  }

  GridInfluences in_;
};

TEST_F(GridGatherTest, ThePushingShipIsTheLastShownBeforeAMaterialisingShipEndsTheWalk) {
  Ship({1.0f, 1.0f}, true, false);
  Ship({2.0f, 2.0f}, false, false);  // down: the first one still pushes
  GatherGridInfluences(&in_);
  EXPECT_TRUE(in_.hasPushingShip);
  EXPECT_EQ(in_.pushingShip.x, 1.0f);
  EXPECT_FALSE(in_.hasSpawningShip);

  Ship({3.0f, 3.0f}, true, true);   // pushes and pulls, and ends the walk
  Ship({4.0f, 4.0f}, true, false);  // never looked at
  GatherGridInfluences(&in_);
  EXPECT_EQ(in_.pushingShip.x, 3.0f);
  EXPECT_TRUE(in_.hasSpawningShip);
  EXPECT_EQ(in_.spawningShip.x, 3.0f);
}

TEST_F(GridGatherTest, TheOldestBombBlastAndEveryShotByItsCell) {
  GatherGridInfluences(&in_);
  EXPECT_FALSE(in_.hasBomb);
  EXPECT_TRUE(in_.shots.empty());

  GetObjectWorld().Make<BombBlast>(Point2{50.0f, -20.0f}, nullptr);
  GetObjectWorld().Make<BombBlast>(Point2{-50.0f, 20.0f}, nullptr);
  const Point2 still{};
  const Point2 places[3] = {{-10.0f, 5.0f}, {40.0f, 70.0f}, {-20.0f, 9.0f}};
  Projectile* b = nullptr;
  for (int k = 0; k < 3; ++k) {
    auto* shot = GetObjectWorld().Make<Projectile>(places[k], still, 0.0f, 1.0f, k);
    shot->position = places[k];
    shot->AfterMove();  // into the shot grid's cell of its position
    b = k == 1 ? shot : b;
  }
  GatherGridInfluences(&in_);
  EXPECT_TRUE(in_.hasBomb);
  EXPECT_EQ(in_.bomb.x, 50.0f);
  ASSERT_EQ(in_.shots.size(), 3u);
  // Cell 31 (row 0, column 31) holds a then c, oldest first; cell 2 x 32 + 1 holds b.
  EXPECT_EQ(in_.cellStart[31 + 1] - in_.cellStart[31], 2u);
  EXPECT_EQ(in_.shots[in_.cellStart[31]].x, -10.0f);
  EXPECT_EQ(in_.shots[in_.cellStart[31] + 1].x, -20.0f);
  EXPECT_EQ(in_.shots[in_.cellStart[65]].x, 40.0f);
  EXPECT_EQ(in_.shots[in_.cellStart[65]].radiusSq, b->gridPush);
  EXPECT_EQ(in_.cellStart.back(), 3u);
}

}  // namespace
}  // namespace starvane::testing
