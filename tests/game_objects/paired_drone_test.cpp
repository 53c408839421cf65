// PairedDrones and the KnockbackSeeker.
#include <cmath>
#include <vector>

#include "game/objects/knockback_seeker.h"
#include "game/objects/paired_drone.h"
#include "tests/game_objects/enemies_fixture.h"

namespace starvane::testing {
namespace {

class PairedDroneTest : public EnemiesTest {
 protected:
  // The pair spawn kind 8 makes, materialised: the leader first.
  std::pair<PairedDrone*, PairedDrone*> Pair(Point2 at) {
    SpawnDronePair(at);
    // Takes the whole list of drones as the pair, in the order they were made, so no other drone
    // may exist when Pair() is called.
    std::vector<PairedDrone*> drones = Drones();
    EXPECT_EQ(drones.size(), 2u);
    for (PairedDrone* drone : drones) {
      EXPECT_TRUE(drone->Has(kSpawning));
      // Clears the spawning state so that the drones act from their first update instead of
      // waiting to appear.
      drone->flags &= ~kSpawning;
    }
    return {drones[0], drones[1]};
  }
  static std::vector<PairedDrone*> Drones() {
    std::vector<PairedDrone*> drones;
    GetObjectWorld().list(ListId::kPairedDrones).ForEach<PairedDrone>([&](PairedDrone& d) {
      drones.push_back(&d);
    });
    return drones;
  }
};

TEST_F(PairedDroneTest, KillingEitherDroneKillsBothAndThePairScoresOnce) {
  for (bool leaderFirst : {true, false}) {
    // Each round needs a fresh world and recorder: drones left from the first round would break
    // the count in Pair(), and its explosions would add to the list compared below.
    world().Reset();
    ASSERT_TRUE(world().InitGrids());
    Recorded() = Recorder{};
    PlayerShip* ship = MakeShip({-300.0f, 0.0f});
    auto [a, b] = Pair({100.0f, 0.0f});
    EXPECT_EQ(a->leader, 1);
    EXPECT_EQ(b->leader, 0);
    EXPECT_EQ(a->partner, b);
    EXPECT_EQ(b->partner, a);
    (leaderFirst ? a : b)->Kill(ship, 1.0f);
    EXPECT_TRUE(a->Has(kDead) && b->Has(kDead));
    // 10 points, not 20: the second drone dies along with the first without a reward of its own,
    // though each has its explosion.
    EXPECT_EQ(ship->score, 10) << leaderFirst;
    EXPECT_EQ(Count(2), 2);
    EXPECT_EQ(Recorded().explosions, (std::vector<int32_t>{5, 5}));
  }
}

TEST_F(PairedDroneTest, ADroneLeftAloneRemovesItselfWithoutAScore) {
  PlayerShip* ship = MakeShip({-300.0f, 0.0f});
  auto [a, b] = Pair({100.0f, 0.0f});
  b->SetDead();  // by other code, not through Kill
  // `b` is marked but not yet destroyed, so the link to it still stands and `a` carries on. Only
  // the purge clears the link, and the next update then finds no partner and removes the drone.
  a->Update();
  EXPECT_FALSE(a->Has(kDead));
  world().PurgeDeadObjects();
  EXPECT_EQ(a->partner, nullptr);
  a->Update();
  EXPECT_TRUE(a->Has(kDead));
  EXPECT_EQ(ship->score, 0);
  EXPECT_TRUE(Recorded().cues.empty());
}

TEST_F(PairedDroneTest, APairSplitsInTheStepItsTimerPassesAndEachOldDroneTakesANewPartner) {
  const EnemyTuning::Drone& t = enemies().drone;
  auto [a, b] = Pair({100.0f, 0.0f});
  a->generation = 0.95f;
  a->splitTimer = t.splitTime;  // passes it in this update
  // Only `a`, the leader, is updated, yet the step splits the pair and changes `b` as well.
  a->Update();
  std::vector<PairedDrone*> drones = Drones();
  ASSERT_EQ(drones.size(), 4u);
  // New drones join the end of the list, so the old pair keeps places 0 and 1.
  PairedDrone* c = drones[2];
  PairedDrone* d = drones[3];
  EXPECT_EQ(a->partner, c);
  EXPECT_EQ(c->partner, a);
  EXPECT_EQ(b->partner, d);
  EXPECT_EQ(d->partner, b);
  // A new drone's cousin is the old drone that did not become its partner: `c` goes with `a` and
  // has `b` as its cousin, and `d` the other way round.
  EXPECT_EQ(c->cousin(), b);
  EXPECT_EQ(d->cousin(), a);
  // Two pairs with one leader each.
  EXPECT_EQ(a->leader + b->leader + c->leader + d->leader, 2);
  EXPECT_FALSE(c->Has(kSpawning) || d->Has(kSpawning));
  EXPECT_EQ(c->splitTimer, a->splitTimer);
  EXPECT_LT(a->splitTimer, t.timerSpread);
  // `a` stops at the ceiling, while `c` holds the 0.95 that `a` had before this update.
  EXPECT_EQ(a->generation, static_cast<float>(t.generationCeiling));
  EXPECT_EQ(c->generation, 0.95f);
  EXPECT_FLOAT_EQ(b->generation, t.pull);
  // Already pulled toward its new partner in this step.
  EXPECT_NE(a->velocity.x, 0.0f);

  // Destroying an old drone clears the new drone's cousin link to it.
  b->SetDead();
  world().PurgeDeadObjects();
  EXPECT_EQ(c->cousin(), nullptr);
  EXPECT_EQ(d->partner, nullptr);
}

TEST_F(PairedDroneTest, WhenADroneCannotBeMadeOnlyTheDronesThatExistAreLinked) {
  int32_t asked = 0;
  // Refuses the second request only, so the leader is made and its partner is not.
  world().refuseAllocation = [&asked] { return ++asked == 2; };
  SpawnDronePair({0.0f, 0.0f});
  world().refuseAllocation = nullptr;
  std::vector<PairedDrone*> alone = Drones();
  ASSERT_EQ(alone.size(), 1u);
  EXPECT_EQ(alone[0]->partner, nullptr);
  alone[0]->flags &= ~kSpawning;
  alone[0]->Update();
  EXPECT_TRUE(alone[0]->Has(kDead));
  // The lone drone has to be gone before Pair() expects exactly two in the list.
  world().PurgeDeadObjects();

  auto [a, b] = Pair({100.0f, 0.0f});
  asked = 0;
  world().refuseAllocation = [&asked] { return ++asked == 1; };  // a's new partner
  SplitDronePair(*a, *b);
  world().refuseAllocation = nullptr;
  ASSERT_EQ(Drones().size(), 3u);
  // The old link between `a` and `b` is dropped even though `a` gets nobody in its place; `b` is
  // paired with its new partner as usual.
  EXPECT_EQ(a->partner, nullptr);
  ASSERT_NE(b->partner, nullptr);
  EXPECT_EQ(b->partner->partner, b);
}

using KnockbackSeekerTest = EnemiesTest;

TEST_F(KnockbackSeekerTest, AHitThatLeavesItAliveKnocksItBackAndSpinsItByTheSidePassed) {
  const EnemyTuning::Knockback& t = enemies().knockback;
  struct Case {
    Point2 hitterAt, hitterVelocity;
    float spinSign;  // 0: no spin
  };
  // The side on which the hitter's path passes the centre sets the sign: moving along +x at y = 5
  // gives a negative spin, at y = -5 a positive one. The last two rows have no offset or no
  // velocity, so there is no direction to work from and the spin has to stay 0.
  const Case cases[] = {
      {{-20.0f, 0.0f}, {1000.0f, 0.0f}, 0.0f},  // straight at the centre
      {{-20.0f, 5.0f}, {1000.0f, 0.0f}, -1.0f}, {{-20.0f, -5.0f}, {1000.0f, 0.0f}, 1.0f},
      {{0.0f, 0.0f}, {1000.0f, 0.0f}, 0.0f},  // on top of it
      {{-20.0f, 5.0f}, {0.0f, 0.0f}, 0.0f},   // standing still
  };
  for (const Case& c : cases) {
    auto* seeker = Make<KnockbackSeeker>(Point2{0.0f, 0.0f});
    EXPECT_EQ(seeker->typeId, kTypeNoClass18);
    TestActor* hitter = MakeActor(c.hitterAt);
    hitter->velocity = c.hitterVelocity;
    seeker->OnHit(hitter, 1.0f);
    EXPECT_FALSE(seeker->Has(kDead));
    EXPECT_EQ(seeker->flash, 1.0f);
    // Checked first because NaN is neither above nor below 0, and would pass the comparison below
    // as no spin.
    EXPECT_FALSE(std::isnan(seeker->spin));
    EXPECT_EQ(seeker->spin > 0.0f   ? 1.0f
              : seeker->spin < 0.0f ? -1.0f
                                    : 0.0f,
              c.spinSign)
        << c.hitterAt.y;
    EXPECT_FLOAT_EQ(seeker->velocity.x, c.hitterVelocity.x * t.knockback);
    seeker->Update();
    EXPECT_FLOAT_EQ(seeker->colour.g, 1.0f + t.approach);  // bright, then fading
    EXPECT_FLOAT_EQ(seeker->flash, t.flashDecay);
    seeker->SetDead();
    hitter->SetDead();
    world().PurgeDeadObjects();
  }
}

TEST_F(KnockbackSeekerTest, ItRegrowsToItsCapAndBouncesOffWallsWithDamping) {
  const EnemyTuning::Knockback& t = enemies().knockback;
  auto* seeker = Make<KnockbackSeeker>(Point2{0.0f, 0.0f});
  // Half a growth step below the cap, so one full step would end half a step above it. The exact
  // comparison shows that the health is held at the cap.
  seeker->health = t.healthCap - t.regeneration * 0.5f;
  seeker->Update();  // no ship: only friction and growth
  EXPECT_EQ(seeker->health, static_cast<float>(t.healthCapValue));
  seeker->velocity = {30.0f, 10.0f};
  // The edge normal points along -x, so the x velocity turns from 30 to -30 and y keeps its sign.
  // The damping scales both, not just the part that bounced.
  seeker->OnArenaEdge(Point2{-1.0f, 0.0f});
  EXPECT_FLOAT_EQ(seeker->velocity.x, -30.0f * t.wallDamping);
  EXPECT_FLOAT_EQ(seeker->velocity.y, 10.0f * t.wallDamping);
}

}  // namespace
}  // namespace starvane::testing
