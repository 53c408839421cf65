// The Seeker and the JitterSeeker.
#include <cmath>

#include "game/objects/seekers.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using SeekersTest = ObjectsTest;

TEST_F(SeekersTest, ASeekerChasesWithAGrowingPullOnlyWhileAShipLives) {
  const ObjectTuning::Seekers& t = tuning().seekers;
  auto* seeker = world().Make<Seeker>(Point2{100.0f, 0.0f});
  EXPECT_TRUE(seeker->Has(kSpawning | kHostile));
  EXPECT_EQ(world().liveEnemyCount, 1);
  seeker->velocity = {5.0f, 5.0f};
  seeker->Update();  // no ship: no pull, no friction, no growth, yet it pulses
  EXPECT_EQ(seeker->velocity.x, 5.0f);
  EXPECT_EQ(seeker->acceleration, t.startAcceleration);
  EXPECT_NE(seeker->scale.x, 1.0f);
  // The pulse stretches one axis by as much as it squeezes the other, so the two scales add up to
  // 2, as 1.1 and 0.9 would.
  EXPECT_FLOAT_EQ(seeker->scale.x + seeker->scale.y, 2.0f);

  PlayerShip* ship = MakeShip({0.0f, 0.0f});
  seeker->velocity = {0.0f, 0.0f};
  seeker->Update();
  // The ship lies toward negative x. The pull is added to a zero velocity first and friction then
  // scales the sum, which is why friction appears in the result. The acceleration grows after it
  // was used, so this update still pulls with the starting value.
  EXPECT_FLOAT_EQ(seeker->velocity.x, -t.startAcceleration * t.friction);
  EXPECT_FLOAT_EQ(seeker->acceleration, t.startAcceleration + t.accelerationGrowth);

  // At half of pullDistance the pull is skipped but friction still works, so 10 becomes 10 times
  // friction.
  ship->position = {100.0f + t.pullDistance * 0.5f, 0.0f};  // too close to pull
  seeker->velocity = {10.0f, 0.0f};
  seeker->Update();
  EXPECT_FLOAT_EQ(seeker->velocity.x, 10.0f * t.friction);
}

TEST_F(SeekersTest, AJitterSeekerBornWithoutAShipStartsWithOnlyItsRandomVelocity) {
  const ObjectTuning::Seekers& t = tuning().seekers;
  JitterSeeker* seeker = nullptr;
  // The number of draws is part of the behaviour: one more or one less would shift the random
  // results that follow it.
  EXPECT_EQ(DrawsTaken([&] { seeker = world().Make<JitterSeeker>(Point2{100.0f, 0.0f}); }), 4);
  EXPECT_LE(std::fabs(seeker->velocity.x), t.jitterStartSpeed);
  EXPECT_LE(std::fabs(seeker->velocity.y), t.jitterStartSpeed);
  EXPECT_EQ(seeker->spin < 0.0f, seeker->scale.x < 0.0f);
}

TEST_F(SeekersTest, AboutHalfTheJitterSeekersTurnTheOtherWayDrawnMirrored) {
  int32_t mirrored = 0;
  for (int32_t i = 0; i < 200; ++i) {
    auto* seeker = world().Make<JitterSeeker>(Point2{0.0f, 0.0f});
    EXPECT_EQ(seeker->spin < 0.0f, seeker->scale.x < 0.0f);
    mirrored += seeker->spin < 0.0f ? 1 : 0;
  }
  // For 200 even chances the mean is 100 and the standard deviation about 7, so the limits of 70
  // and 130 lie more than four deviations out and a fair split almost never fails.
  EXPECT_GT(mirrored, 70);
  EXPECT_LT(mirrored, 130);
}

TEST_F(SeekersTest, AJitterSeekerHoldsItsCruisingSpeedAndStaysFiniteOnTheShip) {
  const ObjectTuning::Seekers& t = tuning().seekers;
  MakeShip({0.0f, 0.0f});
  auto* seeker = world().Make<JitterSeeker>(Point2{0.0f, 0.0f});
  for (int32_t i = 0; i < 300; ++i) {
    // Putting the seeker back before each update keeps its distance at zero. Dividing by that
    // distance would give NaN, which would then stay in the velocity through the remaining
    // updates.
    seeker->position = {0.0f, 0.0f};  // right on the ship: no direction to it
    seeker->Update();
  }
  float speed = std::hypot(seeker->velocity.x, seeker->velocity.y);
  EXPECT_FALSE(std::isnan(speed));
  EXPECT_NEAR(speed, t.cruiseSpeed, t.cruiseSpeed * 0.25f);
}

TEST_F(SeekersTest, HuntersMirrorTheirVelocityAtTheWallAndDieByTheCommonKill) {
  auto* seeker = world().Make<Seeker>(Point2{0.0f, 0.0f});
  seeker->velocity = {30.0f, 10.0f};
  // The normal points into the arena, here away from the right wall. Reflecting (30, 10) about it
  // turns x around and keeps y, giving (-30, 10).
  seeker->OnArenaEdge(Point2{-1.0f, 0.0f});
  EXPECT_FLOAT_EQ(seeker->velocity.x, -30.0f);
  EXPECT_FLOAT_EQ(seeker->velocity.y, 10.0f);

  PlayerShip* ship = MakeShip({-300.0f, 0.0f});
  auto* jitter = world().Make<JitterSeeker>(Point2{0.0f, 100.0f});
  seeker->Kill(ship, 1.0f);
  jitter->Kill(ship, 1.0f);
  EXPECT_EQ(ship->score, 50 + 25);
  EXPECT_TRUE(seeker->Has(kDead) && jitter->Has(kDead));
  EXPECT_EQ(Recorded().explosions, (std::vector<int32_t>{15, 15}));
  world().PurgeDeadObjects();
  EXPECT_EQ(world().liveEnemyCount, 0);
}

}  // namespace
}  // namespace starvane::testing
