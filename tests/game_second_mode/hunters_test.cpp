// The four hunters: the chase and its minimum distance, the Dodger's threat and push, the
// Fragment's bounce, the Swarmer's free flight, and what a kill gives.
#include <gmock/gmock.h>

#include <cmath>

#include "game/second_mode/entity_step.h"
#include "game/second_mode/hunters.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/shots.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAreArray;

using HuntersTest = CraftTest;

const HunterTuning& Hunters() {
  return GetSecondModeTuning().enemies.hunters;
}

// The flags are replaced outright with FlagEnemy, so a spawned hunter is not materialising, and
// they are set before AddEntity sees the entity. The tests keep the returned pointer only to
// inspect the hunter and never delete it.
template <typename T>
T* Spawn(Point2 at, Point2 velocity = {}) {
  T* e = new T;
  e->flags = FlagEnemy;
  e->position = at;
  e->velocity = velocity;
  AddEntity(e);
  return e;
}

PlayerShot* Shot(Point2 at, Point2 velocity) {
  auto* shot = new PlayerShot;
  shot->position = at;
  shot->velocity = velocity;
  AddEntity(shot);
  return shot;
}

size_t ShardCount() {
  return Count(GetEntityLists().shards);
}

// Update is called directly, with no world step, so only the velocity rule is at work and
// positions stay put.
TEST_F(HuntersTest, AChaserAccelaratesOnlyBeyondTheMinimumDistanceAndIsAlwaysDamped) {
  const float accel = Hunters().chaserAccel;
  const float friction = Hunters().chaserFriction;
  craft->position = {0.0f, 0.0f};
  struct Case {
    float x;       // the chaser's distance along +x
    float pulled;  // expected velocity x before friction
  };
  // The pull starts strictly beyond the minimum distance. With TestTuning's values, a chaser at 4
  // keeps its speed of 1 and friction leaves 0.75, while one at 5 is first pulled to 0.5 and ends
  // at 0.375.
  for (const Case& c : {Case{Hunters().chaseMinDistance, 1.0f},
                        Case{Hunters().chaseMinDistance + 1.0f, 1.0f - accel}}) {
    Chaser* chaser = Spawn<Chaser>({c.x, 0.0f}, {1.0f, 0.0f});
    chaser->Update();
    EXPECT_FLOAT_EQ(chaser->velocity.x, c.pulled * friction) << "at " << c.x;
    EXPECT_EQ(chaser->velocity.y, 0.0f);
    EXPECT_EQ(chaser->angle, 0.0f);
  }
  // Only the lists' pointer is cleared, not the craft object, so the same craft can be put back
  // below.
  GetEntityLists().craft = nullptr;
  Chaser* alone = Spawn<Chaser>({20.0f, 0.0f}, {1.0f, 2.0f});
  alone->Update();
  EXPECT_EQ(alone->velocity.x, 1.0f) << "no craft: not even damped";
  GetEntityLists().craft = craft;
}

TEST_F(HuntersTest, ADodgerWithNoThreatChasesWithItsOwnAccelerationAndSpinsBySpeed) {
  craft->position = {0.0f, 0.0f};
  Shot({100.0f, 0.0f}, {-8.0f, 0.0f});  // outside the threat radius
  Dodger* dodger = Spawn<Dodger>({0.0f, 10.0f});
  dodger->Update();
  // The craft lies straight down from the Dodger, so the pull is all in y: -0.25 x 0.75 = -0.1875
  // with TestTuning's values. The expected angle uses the square of this speed after friction, not
  // before it.
  const float vy = -Hunters().dodgerAccel * Hunters().chaserFriction;
  EXPECT_EQ(dodger->threat, nullptr);
  EXPECT_EQ(dodger->threatValue, 0.0f);
  EXPECT_EQ(dodger->velocity.x, 0.0f);
  EXPECT_FLOAT_EQ(dodger->velocity.y, vy);
  EXPECT_FLOAT_EQ(dodger->angle, vy * vy * Hunters().dodgerSpin);
}

TEST_F(HuntersTest, ADodgerIsPushedByHeadingFromAShotFlyingAtItAndNotByOneFlyingAway) {
  const HunterTuning& t = Hunters();
  // The craft on the Dodger: no chase, only the push (then friction).
  craft->position = {0.0f, 0.0f};
  // Heading runs from 0 for a shot flying away to twice headingWeight for one flying straight at
  // the Dodger. With TestTuning's values h is 1, which is 0.25 above dodgeKnee. titleTextScale
  // acts as the slope there, giving (1 - 0.25 x 2) x 2 = 1, and friction then leaves 0.75.
  const float h = 2.0f * t.headingWeight;
  const float atIt = (1.0f - (h - t.dodgeKnee) * t.titleTextScale) * t.dodgeStrength;
  struct Case {
    const char* what;
    float shotVx;
    float pushX;
  };
  for (const Case& c :
       {Case{"flying away, heading 0", -8.0f, 0.0f}, Case{"flying straight at it", 8.0f, atIt}}) {
    // The earlier case's shot must go, or it would still be a candidate threat. The fixture's
    // craft pointer moves to the new craft, and the case counts on a new Craft starting close
    // enough to the Dodger to cause no chase.
    ClearEntityLists(GetEntityLists());
    craft = new Craft;
    GetEntityLists().craft = craft;
    AddEntity(craft);
    PlayerShot* shot = Shot({-10.0f, 0.0f}, {c.shotVx, 0.0f});
    Dodger* dodger = Spawn<Dodger>({0.0f, 0.0f});
    dodger->Update();
    EXPECT_EQ(dodger->threat, shot) << c.what;
    // Threat value and escape direction are the same in both cases: the shot's heading decides how
    // hard the push is, not which shot is the threat or which way the Dodger flees.
    EXPECT_EQ(dodger->threatValue, 1.0f) << c.what;
    EXPECT_EQ(dodger->escapeDirX, 1.0f) << c.what;
    EXPECT_FLOAT_EQ(dodger->velocity.x, c.pushX * t.chaserFriction) << c.what;
  }
}

TEST_F(HuntersTest, AmongEqualThreatsTheFirstShotWinsAndDirectionlessShotsAreSkipped) {
  craft->position = {0.0f, 0.0f};
  PlayerShot* still = Shot({-5.0f, 0.0f}, {0.0f, 0.0f});
  // This shot is nearer than the two expected rivals, as is the still one, so either would be a
  // likely pick if shots without a direction were not skipped.
  PlayerShot* onIt = Shot({0.0f, 0.0f}, {8.0f, 0.0f});
  PlayerShot* first = Shot({-10.0f, 0.0f}, {8.0f, 0.0f});
  PlayerShot* second = Shot({10.0f, 0.0f}, {-8.0f, 0.0f});
  Dodger* dodger = Spawn<Dodger>({0.0f, 0.0f});
  FindShotThreat(dodger);
  EXPECT_EQ(dodger->threat, first);
  EXPECT_NE(dodger->threat, second);
  EXPECT_EQ(dodger->escapeDirX, 1.0f);
  static_cast<void>(still);
  static_cast<void>(onIt);
  // Cleared by hand so that the null checked below shows that neither remaining shot was chosen,
  // rather than a pointer left from the first search.
  dodger->threat = nullptr;
  KillEntity(first);
  KillEntity(second);
  FindShotThreat(dodger);
  EXPECT_EQ(dodger->threat, nullptr) << "a shot standing still or on the Dodger has no heading";
  EXPECT_FALSE(std::isnan(dodger->escapeDirX));
}

// Each side bit turns round its own axis only, so a corner hit, with two bits set, reverses both
// components.
TEST_F(HuntersTest, AFragmentBouncesOffEveryEdgeItTouches) {
  struct Case {
    uint32_t sides;
    Point2 velocity, expected;
  };
  for (const Case& c :
       {Case{SideLowX, {-3.0f, 1.0f}, {3.0f, 1.0f}}, Case{SideHighX, {3.0f, -1.0f}, {-3.0f, -1.0f}},
        Case{SideLowX | SideLowY, {-3.0f, -2.0f}, {3.0f, 2.0f}},
        Case{SideHighX | SideHighY, {3.0f, 2.0f}, {-3.0f, -2.0f}}}) {
    Fragment fragment;
    fragment.velocity = c.velocity;
    fragment.OnWallHit(c.sides);
    EXPECT_EQ(fragment.velocity.x, c.expected.x) << c.sides;
    EXPECT_EQ(fragment.velocity.y, c.expected.y) << c.sides;
  }
  // Through the world step: a Fragment driven into the left edge leaves it moving right.
  GetEntityLists().craft = nullptr;
  // With TestTuning's arena and a radius of 3, the Fragment already reaches -100.5, past the edge
  // at -100. With no craft there is no chase, so the speed comes back as exactly 3.
  Fragment* fragment = Spawn<Fragment>({-97.5f, 0.0f}, {-3.0f, 0.0f});
  StepEntity(fragment);
  EXPECT_EQ(fragment->velocity.x, 3.0f);
  GetEntityLists().craft = craft;
}

TEST_F(HuntersTest, ASwarmerCoastsExactlyTenUpdatesThenHunts) {
  craft->position = {0.0f, 0.0f};
  Swarmer* swarmer = Spawn<Swarmer>({50.0f, 0.0f}, {1.0f, 1.0f});
  // During free flight the velocity is untouched, without pull or friction, hence the exact
  // comparisons.
  for (int32_t i = 0; i < Swarmer::kFreeFlightFrames; ++i) {
    swarmer->Update();
    EXPECT_EQ(swarmer->velocity.x, 1.0f) << "update " << i;
    EXPECT_EQ(swarmer->velocity.y, 1.0f) << "update " << i;
  }
  EXPECT_EQ(swarmer->freeFlightFrames, 0);
  swarmer->Update();
  const HunterTuning& t = Hunters();
  EXPECT_FLOAT_EQ(swarmer->velocity.x, (1.0f - t.swarmerAccel) * t.swarmerFriction);
  EXPECT_FLOAT_EQ(swarmer->velocity.y, t.swarmerFriction);
  // The shimmer also advances while coasting: ten free updates and one hunting update make 11
  // steps. With a rate of 0.5 the cosine is taken at 5.5, about 0.709, so blue is about 1.177.
  const float k = std::cos(11.0f * t.shimmerRate);
  EXPECT_NEAR(swarmer->colour.b, 1.0f + k * t.shimmerDepth, 1e-6f);
}

TEST_F(HuntersTest, EachHunterExplodesForItsPointsIntoFortyFiveShards) {
  struct Case {
    Entity* enemy;
    int32_t points;
  };
  const std::vector<Case> cases = {
      {new Chaser, 45}, {new Dodger, 175}, {new Fragment, 125}, {new Swarmer, 100}};
  for (const Case& c : cases) {
    c.enemy->flags = FlagEnemy;
    AddEntity(c.enemy);
    // The craft's score and the shard list carry over from case to case, so both are checked as
    // differences, while the sound log is emptied and compared whole.
    const int32_t before = craft->score;
    const size_t shards = ShardCount();
    SoundCalls().clear();
    // The killing shot is passed as null, so a hunter's OnShot must not depend on having one.
    c.enemy->OnShot(nullptr);
    EXPECT_EQ(craft->score - before, c.points);
    EXPECT_EQ(ShardCount() - shards, 45u);
    EXPECT_TRUE(c.enemy->flags & FlagDead);
    EXPECT_THAT(SoundCalls(), ElementsAreArray(EventCalls({12})));
  }
}

TEST_F(HuntersTest, TwoShotsOnOneEnemyInAFrameScoreOnce) {
  // The craft is parked far from the chaser so that contact with it cannot affect the score or the
  // kill.
  craft->position = {-80.0f, -40.0f};
  Chaser* chaser = Spawn<Chaser>({40.0f, 0.0f});
  PlayerShot* a = Shot({40.0f, 0.0f}, {0.0f, 0.0f});
  // One unit from the first shot, this one also overlaps the chaser, so only the chaser's dead
  // flag keeps it from scoring again.
  PlayerShot* b = Shot({41.0f, 0.0f}, {0.0f, 0.0f});
  UpdateAndCollideEntities(GetEntityLists());
  EXPECT_EQ(craft->score, Chaser::kPoints);
  EXPECT_TRUE(chaser->flags & FlagDead);
  EXPECT_TRUE(a->flags & FlagDead);
  EXPECT_FALSE(b->flags & FlagDead) << "the second shot finds the enemy dead and flies on";
}

}  // namespace
}  // namespace starvane::testing
