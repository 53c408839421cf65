// The Attractor and its broods.
#include <algorithm>
#include <cmath>
#include <map>

#include "game/core/random.h"
#include "game/objects/attractor.h"
#include "game/objects/attractor_brood.h"
#include "game/objects/kills.h"
#include "game/objects/projectile.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_objects/enemies_fixture.h"

namespace starvane::testing {
namespace {

// Follows an attractor through its life in the shared object world: a hit wakes it, updates pull
// and swallow what is near, and too much mass makes it burst into broods and disappear on the next
// update. Tests place objects by hand, call the update or hit directly, and read velocities,
// flags, scores and the recorded sounds and effects. The background kind and the broods' own
// flight and hunt are covered as well. Loops that reuse the world must clear out the previous
// round's objects first.
class AttractorTest : public EnemiesTest {
 protected:
  Attractor* Awake(Point2 at, int32_t mass = kAttractorStartMass) {
    auto* a = Make<Attractor>(at);
    // Set directly instead of through a hit, which would also push the neighbours away.
    a->active = 1;
    a->mass = mass;
    return a;
  }
  Projectile* Shot(Point2 at, Point2 velocity, float pullFactor) {
    auto* shot = world().Make<Projectile>(at, Point2{}, 0.0f, 0.0f, 0);
    shot->position = at;
    shot->velocity = velocity;
    shot->pullFactor = pullFactor;
    // Position, velocity and pull factor are written by hand, so the shot is then filed in the
    // grid at that same point.
    world().shotGrid().Relink(shot->gridLink, at);
    return shot;
  }
  static std::vector<AttractorBrood*> Broods() {
    std::vector<AttractorBrood*> broods;
    GetObjectWorld().list(ListId::kAllObjects).ForEach<GameObject>([&](GameObject& o) {
      // The type id is what makes the cast below valid. The returned pointers still belong to the
      // world and last only until it removes the objects.
      if (o.typeId == kTypeAttractorBrood) {
        broods.push_back(static_cast<AttractorBrood*>(&o));
      }
    });
    return broods;
  }
};

TEST_F(AttractorTest, ADormantOnePullsNothingAndItsFirstHitWakesItPushingTheNeighbourhood) {
  PlayerShip* ship = MakeShip({400.0f, 0.0f});
  auto* a = Make<Attractor>(Point2{0.0f, 0.0f});
  // A dormant attractor already counts as a live enemy.
  EXPECT_EQ(world().liveEnemyCount, 1);
  TestActor* near = MakeActor({100.0f, 0.0f});
  a->Update();
  EXPECT_EQ(near->velocity.x, 0.0f);
  EXPECT_EQ(EnemyRecorded().directedEmits, 0);

  a->OnHit(ship, 1.0f);
  EXPECT_EQ(a->mass, 5);
  EXPECT_EQ(a->active, 1);
  EXPECT_EQ(a->pushed, 1);
  EXPECT_EQ(Count(18), 1);
  EXPECT_EQ(Recorded().bursts, std::vector<int32_t>{40});
  EXPECT_GT(near->velocity.x, 0.0f);  // pushed away

  // Cleared so that the next reading holds the pull alone, without the push from the hit.
  near->velocity = {};
  a->Update();  // awake: pulls, emits, claims its looping sound, flag cleared
  EXPECT_EQ(a->pushed, 0);
  // The actor stands at x = 100, so a negative velocity points at the attractor.
  EXPECT_LT(near->velocity.x, 0.0f);
  EXPECT_EQ(EnemyRecorded().directedEmits, 1);
  ASSERT_EQ(EnemyRecorded().soundClaims.size(), 1u);
  // The sound claim is keyed by the object's own address.
  EXPECT_EQ(EnemyRecorded().soundClaims[0].first, reinterpret_cast<uintptr_t>(a));
  EXPECT_EQ(EnemyRecorded().soundClaims[0].second, 5);
}

TEST_F(AttractorTest, KillsScoreByTheCountSwallowed) {
  struct Case {
    int32_t swallowCount;
    int32_t points;
  };
  // Three swallowed double the base 150, and twelve make it ten times as much.
  for (const Case& c : {Case{0, 150}, Case{3, 300}, Case{12, 1500}}) {
    // The reset world needs its grids set up again before anything is placed in it.
    world().Reset();
    ASSERT_TRUE(world().InitGrids());
    PlayerShip* ship = MakeShip({400.0f, 0.0f});
    auto* a = Make<Attractor>(Point2{0.0f, 0.0f});
    a->swallowCount = c.swallowCount;
    // As many hits as the starting mass are needed: it must be alive before each of them and dead
    // after the last.
    for (int32_t hit = 0; hit < kAttractorStartMass; ++hit) {
      EXPECT_FALSE(a->Has(kDead)) << hit;
      a->OnHit(ship, 1.0f);
    }
    EXPECT_TRUE(a->Has(kDead));
    EXPECT_EQ(ship->score, c.points) << c.swallowCount;
  }
  // This counter runs on across the world resets, one for each of the three cases.
  EXPECT_EQ(Count(19), 3);
}

TEST_F(AttractorTest, AtMassElevenItSwallowsTwoHostilesAndBurstsIntoThreeRingsInOneUpdate) {
  PlayerShip* ship = MakeShip({400.0f, 0.0f});
  auto* a = Awake({0.0f, 0.0f}, 11);
  // Three candidates, but the mass goes 11, 12, 13 and the burst at 13 ends the swallowing. Which
  // two are taken is left open, so only the sum of kills is checked.
  std::vector<TestActor*> inCore = {MakeActor({1.0f, 0.0f}), MakeActor({2.0f, 0.0f}),
                                    MakeActor({0.0f, 2.0f})};
  a->Update();
  int32_t killed = 0;
  for (TestActor* actor : inCore) {
    killed += actor->kills;
    if (actor->kills == 1) {
      EXPECT_EQ(actor->lastKiller, a);
    }
  }
  EXPECT_EQ(killed, 2);
  EXPECT_EQ(a->mass, 13);
  EXPECT_EQ(a->swallowCount, 2);
  EXPECT_EQ(a->burst, 1);
  EXPECT_TRUE(a->Has(kNoShipContact));
  EXPECT_EQ(Count(20), 1);
  EXPECT_EQ(ship->score, 0);  // swallowed: nobody scores

  std::map<float, int32_t> bySpeed;
  for (AttractorBrood* brood : Broods()) {
    // Broods of one ring share a speed but not a direction, so the rounded speed sorts the fifteen
    // of them into rings of 7, 5 and 3.
    ++bySpeed[std::round(std::hypot(brood->velocity.x, brood->velocity.y))];
  }
  const EnemyTuning& t = enemies();
  const float kv = t.brood.launchSpeed;
  EXPECT_EQ(bySpeed, (std::map<float, int32_t>{{std::round(t.attractor.ring7Speed * kv), 7},
                                               {std::round(t.attractor.ring5Speed * kv), 5},
                                               {std::round(t.attractor.ring3Speed * kv), 3}}));

  a->Update();  // gone, without a kill of its own
  EXPECT_TRUE(a->Has(kDead));
  EXPECT_EQ(Count(19), 0);
}

TEST_F(AttractorTest, ShipsAreDrawnAndSegmentsPulledInTheCoreButNeverSwallowed) {
  PlayerShip* ship = MakeShip({5.0f, 0.0f});
  auto* a = Awake({0.0f, 0.0f});
  TestActor* segment = MakeActor({0.0f, 5.0f}, kTypeChainSegment);
  // The flag is set by hand because this is a plain test actor carrying only the segment's type
  // id.
  segment->flags |= kChainPart;
  a->Update();
  EXPECT_FALSE(ship->Has(kDead));
  EXPECT_EQ(segment->kills, 0);
  // The ship is at x = 5 and the segment at y = 5, so negative components mean both are drawn
  // inward.
  EXPECT_LT(ship->velocity.x, 0.0f);
  EXPECT_LT(segment->velocity.y, 0.0f);
  EXPECT_EQ(a->mass, kAttractorStartMass);

  ship->velocity = {};
  ship->position = {0.5f, 0.0f};  // too close to have a direction
  // Put back to the origin so that the distance to the ship is exactly 0.5, whatever the first
  // update did.
  a->position = {0.0f, 0.0f};
  a->Update();
  EXPECT_EQ(ship->velocity.x, 0.0f);
}

TEST_F(AttractorTest, TheWarningCuePlaysEveryThirtyUpdatesAndALowerMassResetsIt) {
  auto* a = Awake({0.0f, 0.0f}, kAttractorWarningMass);
  // The cue sounds on updates 1, 31 and 61, which makes three; one update fewer would give two.
  for (int32_t i = 0; i < 61; ++i) {
    a->Update();
  }
  EXPECT_EQ(Count(21), 3);
  EXPECT_EQ(a->warningFrames, 61);
  // One update below the warning mass is enough to return the counter to 0, so a later warning
  // starts over.
  a->mass = 11;
  a->Update();
  EXPECT_EQ(a->warningFrames, 0);
}

TEST_F(AttractorTest, ABackgroundAttractorThatCannotBeMadeAsksNoPlace) {
  world().refuseAllocation = [] { return true; };
  bool asked = false;
  // The place is asked for only once the object exists. With a callback that draws random numbers,
  // a refused spawn therefore uses none.
  SpawnBackgroundAttractor([&] {
    asked = true;
    return Point2{};
  });
  world().refuseAllocation = nullptr;
  EXPECT_FALSE(asked);
  EXPECT_EQ(CountList(ListId::kAttractors), 0);
}

TEST_F(AttractorTest, TheBackgroundKindIsInvisibleSilentAndReleasesNoBroods) {
  SpawnBackgroundAttractor([] { return Point2{10.0f, 20.0f}; });
  ASSERT_EQ(CountList(ListId::kAttractors), 1);
  // The sentinel's next node is the first real entry; the size check above guarantees there is
  // one.
  auto* a = static_cast<Attractor*>(world().list(ListId::kAttractors).sentinel().next->owner);
  EXPECT_EQ(a->position.x, 10.0f);
  EXPECT_EQ(a->shape, nullptr);
  EXPECT_EQ(a->shapePointCount, 0);
  EXPECT_EQ(a->active, 1);
  EXPECT_EQ(a->background, 1);
  // Spawning is ended by hand so the updates below act on a fully present attractor.
  a->flags &= ~kSpawning;
  a->mass = kAttractorWarningMass;
  // Long enough for an ordinary attractor to sound the warning twice, on updates 1 and 31.
  for (int32_t i = 0; i < 31; ++i) {
    a->Update();
  }
  // One above the warning mass triggers the burst.
  a->mass = kAttractorWarningMass + 1;
  a->Update();
  EXPECT_EQ(Count(21), 0);
  EXPECT_EQ(Count(20), 1);  // its burst is heard
  EXPECT_TRUE(EnemyRecorded().soundClaims.empty());
  EXPECT_TRUE(Broods().empty());
  // A null killer is accepted here, and the kill adds no sound.
  a->Kill(nullptr, 0.0f);
  EXPECT_EQ(Count(19), 0);
}

TEST_F(AttractorTest, PassingShotsBendInProportionToTheirPullFactor) {
  auto* a = Awake({0.0f, 0.0f});
  for (float pull : {0.0f, 1.0f, 2.0f}) {
    Projectile* shot = Shot({100.0f, 0.0f}, {0.0f, 1000.0f}, pull);
    // Called by itself, so the velocity change comes from exactly one pull.
    a->PullNearby();
    // Toward the attractor u = (-1, 0), so the bend runs along q = (0, 1).
    const EnemyTuning::Attractor& t = enemies().attractor;
    // The strength falls with distance, here 100, and is capped by the tuning value on the right.
    const float s = std::min(t.shotNumerator / 100.0f, t.warningBlue);
    // A factor of 0 leaves 1000 unchanged, and a factor of 2 bends the shot twice as much as 1.
    EXPECT_FLOAT_EQ(shot->velocity.y, 1000.0f + s * t.shotGain * pull) << pull;
    EXPECT_EQ(shot->velocity.x, 0.0f);
    // Removed before the next round so that each shot is measured alone.
    shot->SetDead();
    world().PurgeDeadObjects();
  }
}

TEST_F(AttractorTest, APushRightOnTheCentreLeavesThatObjectAlone) {
  auto* a = Awake({0.0f, 0.0f});
  // At zero distance there is no direction to push along, so the velocity must stay exactly zero;
  // the push is still marked as done.
  TestActor* onTop = MakeActor({0.0f, 0.0f});
  a->PushNearbyAway();
  EXPECT_EQ(onTop->velocity.x, 0.0f);
  EXPECT_EQ(onTop->velocity.y, 0.0f);
  EXPECT_EQ(a->pushed, 1);
}

TEST_F(AttractorTest, ABroodFliesFreeThenHuntsWithAWanderDrawnAtOnce) {
  PlayerShip* ship = MakeShip({300.0f, 0.0f});
  const EnemyTuning& t = enemies();
  auto* brood = world().Make<AttractorBrood>(Point2{0.0f, 0.0f}, 0.0f, 100.0f);
  EXPECT_TRUE(brood->Has(kNoShipContact));
  EXPECT_FALSE(brood->Has(kSpawning));
  const Point2 launch = brood->velocity;
  int32_t updates = 0;
  while (brood->Has(kNoShipContact)) {
    brood->Update();
    ++updates;
    // Stops the test if the free flight does not end.
    ASSERT_LT(updates, 1000);
    if (brood->Has(kNoShipContact)) {
      EXPECT_EQ(brood->velocity.x, launch.x);  // untouched in flight
    }
  }
  // The update count is turned into seconds at 60 per second and may be off by one step.
  EXPECT_NEAR(updates * (1.0f / 60.0f), t.brood.freeFlight, 1.0f / 60.0f);
  EXPECT_EQ(brood->velocity.x, launch.x);  // the last free update still does not hunt

  brood->Update();  // the first hunt draws a wander vector at once
  EXPECT_TRUE(brood->wander.x != 0.0f || brood->wander.y != 0.0f);
  // The wander time lies between one and two times this tuning value, the upper end excluded.
  EXPECT_GE(brood->wanderTimer, t.attractor.startBlue);
  EXPECT_LT(brood->wanderTimer, 2.0f * t.attractor.startBlue);

  ship->SetDead();  // no live ship: velocity kept, colour still pulses
  const Point2 before = brood->velocity;
  const float red = brood->colour.r;
  brood->Update();
  EXPECT_EQ(brood->velocity.x, before.x);
  EXPECT_EQ(brood->velocity.y, before.y);
  EXPECT_NE(brood->colour.r, red);
}

TEST_F(AttractorTest, ABroodShotDownScoresFifty) {
  PlayerShip* ship = MakeShip({300.0f, 0.0f});
  auto* brood = world().Make<AttractorBrood>(Point2{0.0f, 0.0f}, 1.0f, 100.0f);
  // No update has run, so the brood is still in its free flight, yet a single hit kills it and
  // scores.
  brood->OnHit(ship, 1.0f);
  EXPECT_TRUE(brood->Has(kDead));
  EXPECT_EQ(ship->score, 50);
}

TEST_F(AttractorTest, TheAttractModesAttractorsMergeSoTheirCountStaysBounded) {
  constexpr int32_t kFrames = 36000;
  // 36000 / 300 gives 120 spawns, so a peak of 8 is possible only if attractors keep disappearing
  // into each other.
  constexpr int32_t kCycle = 300;  // one new attractor per attract cycle
  const TitleData data(BuiltTitleImage());
  const float spreadX = data.GetFloat("world.attract_spread_x");
  const float spreadY = data.GetFloat("world.attract_spread_y");
  int32_t most = 0;
  for (int32_t frame = 0; frame < kFrames; ++frame) {
    if (frame % kCycle == 0) {
      SpawnBackgroundAttractor([&] {
        Point2 at;
        // Y is drawn before x; swapping the two would give different places for the same random
        // sequence.
        at.y = RandomSigned(spreadY);
        at.x = RandomSigned(spreadX);
        return at;
      });
    }
    world().PurgeDeadObjects();
    world().TickOthers();
    // The peak over all frames is kept, because the count at the end could hide an earlier
    // pile-up.
    most = std::max(most, CountList(ListId::kAttractors));
  }
  EXPECT_LE(most, 8);
  // Counting every object also shows that the merging attractors leave nothing else behind.
  EXPECT_LE(CountList(ListId::kAllObjects), 8);
}

}  // namespace
}  // namespace starvane::testing
