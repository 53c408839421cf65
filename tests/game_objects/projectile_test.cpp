// Shots: construction by variant, the swept hit, the wall burst and the threat scan.
#include "game/objects/projectile.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

class ProjectileTest : public ObjectsTest {
 protected:
  // A shot of `owner` that will be at `at` after its first step with `velocity`.
  Projectile* ShotArriving(Point2 at, Point2 velocity, GameObject* owner = nullptr) {
    // The constructor works out position and velocity from its arguments, as the variant test
    // shows with its muzzleDistance offset, so both are overwritten here to put the shot exactly
    // where a test wants it.
    auto* shot = world().Make<Projectile>(at, Point2{0, 0}, 0.0f, 0.0f, 0);
    shot->position = at;
    shot->velocity = velocity;
    // This must follow the two assignments: the swept test needs the path that ends at `at`, and
    // AfterMove has to see the final position and velocity to prepare it.
    shot->AfterMove();
    shot->reference = owner;
    return shot;
  }
};

TEST_F(ProjectileTest, VariantsChooseColourPullAndPushAndHigherOnesAreStillAndWhite) {
  const ObjectTuning::Shot& t = tuning().shot;
  Point2 at{0, 0}, base{10, 0};
  auto* v0 = world().Make<Projectile>(at, base, 0.0f, 1.0f, 0);
  auto* v1 = world().Make<Projectile>(at, base, 0.0f, 1.0f, 1);
  auto* v3 = world().Make<Projectile>(at, base, 0.0f, 1.0f, 3);
  // The shot inherits the base velocity of 10 and adds its own speedScale along x, so a moving
  // shooter's shots carry its motion.
  EXPECT_FLOAT_EQ(v0->velocity.x, 10.0f + t.speedScale);
  EXPECT_FLOAT_EQ(v0->position.x, t.muzzleDistance);
  EXPECT_EQ(v0->gridPush, t.gridPush);
  EXPECT_EQ(v1->gridPush, t.gridPushVariant1);
  EXPECT_EQ(v1->pullFactor, t.pullVariant1);
  EXPECT_EQ(v1->colour.r, t.variant1Red);
  // Variant 3 drops the inherited 10 as well, so its x velocity is exactly 0 and not speedScale or
  // the base.
  EXPECT_EQ(v3->velocity.x, 0.0f);
  EXPECT_EQ(v3->colour.g, 1.0f);
  EXPECT_EQ(v3->colour.b, 1.0f);
}

TEST_F(ProjectileTest, AFastShotHitsWhatItPassedThroughAndStopsAtTheContactPoint) {
  TestActor* enemy = MakeActor({100.0f, 0.0f}, kTypeSeeker, 3.0f);
  // From x = 60 to x = 140 in one frame: both ends lie clear of the enemy.
  Projectile* shot = ShotArriving({140.0f, 0.0f}, {4800.0f, 0.0f});
  // At 60 frames a second 4800 units a second is 80 units, so the path runs from 60 to 140. Its
  // closest point to the enemy is x = 100, 40 units from either end and far outside the radius of
  // 3 there.
  CollideProjectiles();
  EXPECT_EQ(enemy->kills, 1);
  EXPECT_TRUE(shot->Has(kDead));
  EXPECT_FLOAT_EQ(shot->position.x, 100.0f);
  EXPECT_EQ(enemy->lastKiller, shot);
}

TEST_F(ProjectileTest, OnlyTheFirstOverlappingCandidateInWalkOrderIsHit) {
  TestActor* first = MakeActor({100.0f, 0.0f});
  TestActor* second = MakeActor({102.0f, 0.0f});
  ShotArriving({101.0f, 0.0f}, {60.0f, 0.0f});
  CollideProjectiles();
  // The shot covers x = 100 to 101 this frame, near both actors. The one made first takes the kill
  // and that uses the shot up, so the order of the walk decides, not which actor is nearer.
  EXPECT_EQ(first->kills, 1);
  EXPECT_EQ(second->kills, 0);
}

TEST_F(ProjectileTest, SpawningDeadFriendlyAndOwnerActorsAreNeverHit) {
  PlayerShip* ship = MakeShip({0.0f, 200.0f});
  TestActor* spawning = MakeActor({100.0f, 0.0f});
  spawning->flags |= kSpawning;
  TestActor* friendly = MakeActor({100.0f, 100.0f});
  friendly->flags &= ~kHostile;
  TestActor* dead = MakeActor({100.0f, -100.0f});
  dead->SetDead();
  ship->flags |= kHostile;  // even a hostile owner is safe from its own shot
  Projectile* a = ShotArriving({100.0f, 0.0f}, {60.0f, 0.0f});
  Projectile* b = ShotArriving({100.0f, 100.0f}, {60.0f, 0.0f});
  Projectile* c = ShotArriving({100.0f, -100.0f}, {60.0f, 0.0f});
  // This is the one shot with an owner. The other three have a null reference, so their misses
  // must come from the target's own flags.
  Projectile* d = ShotArriving({0.0f, 200.0f}, {60.0f, 0.0f}, ship);
  CollideProjectiles();
  for (Projectile* shot : {a, b, c, d}) {
    EXPECT_FALSE(shot->Has(kDead));
  }
  EXPECT_EQ(spawning->kills + friendly->kills + dead->kills, 0);
}

TEST_F(ProjectileTest, APairedDroneIsHitButTheShotFliesOn) {
  TestActor* drone = MakeActor({100.0f, 0.0f}, kTypePairedDrone);
  drone->health = 5.0f;
  Projectile* shot = ShotArriving({100.0f, 0.0f}, {60.0f, 0.0f});
  CollideProjectiles();
  // A hit costs the drone 1 of its 5 health and leaves the shot alive, unlike the hit on a plain
  // actor, which kills the shot.
  EXPECT_EQ(drone->health, 4.0f);
  EXPECT_FALSE(shot->Has(kDead));
}

TEST_F(ProjectileTest, AShotAtTheWallBurstsIntoSparksAndHitsNothingThatFrame) {
  TestActor* enemy = MakeActor({490.0f, 0.0f}, kTypeSeeker, 20.0f);
  // The enemy at 490 with radius 20 spans x = 470 to 510, across the shot's path, so it survives
  // just because a shot that bursts at the wall is left out of the hit test.
  auto* shot = world().Make<Projectile>(Point2{470.0f, 0.0f}, Point2{0, 0}, 0.0f, 1.0f, 0);
  Step();
  EXPECT_TRUE(shot->Has(kDead));
  EXPECT_EQ(Recorded().bursts, std::vector<int32_t>{3});
  EXPECT_EQ(Recorded().cues, std::vector<int32_t>{34});
  EXPECT_EQ(enemy->kills, 0);
}

TEST_F(ProjectileTest, AStillShotIsTestedAtItsPoint) {
  TestActor* enemy = MakeActor({100.0f, 0.0f});
  // With zero velocity the path has no length, so a projection onto it would divide by zero. The
  // shot also has to stay at 104 instead of moving to the enemy's centre at 100.
  Projectile* shot = ShotArriving({104.0f, 0.0f}, {0.0f, 0.0f});
  CollideProjectiles();
  EXPECT_EQ(enemy->kills, 1);
  EXPECT_EQ(shot->position.x, 104.0f);
}

TEST_F(ProjectileTest, TheThreatScanPrefersAShotHeadingAtThePoint) {
  Point2 target{0.0f, 0.0f};
  EXPECT_EQ(FindThreateningShot(&target), nullptr);
  // Both shots are 50 units from the target, so distance cannot decide between them; the direction
  // of flight does.
  Projectile* passing = ShotArriving({-50.0f, 0.0f}, {0.0f, 600.0f});
  Projectile* heading = ShotArriving({50.0f, 0.0f}, {-600.0f, 0.0f});
  EXPECT_EQ(FindThreateningShot(&target), heading);
  // The dead shot is not purged before the next scan, which therefore has to skip it by its flag.
  heading->SetDead();
  EXPECT_EQ(FindThreateningShot(&target), passing);
  // A still shot right on the point has no direction: it still counts, with no NaN.
  passing->SetDead();
  Projectile* resting = ShotArriving(target, {0.0f, 0.0f});
  EXPECT_EQ(FindThreateningShot(&target), resting);
}

}  // namespace
}  // namespace starvane::testing
