// Kill rewards, the mass kills and the pickups.
#include "game/objects/kills.h"
#include "game/display/floating_texts.h"
#include "game/frontend/hud_flash.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/pickup.h"
#include "game/objects/projectile.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

// A chain segment as far as the mass kills see one: a member of the chain-segment list.
class SegmentStandIn : public TestActor {
 public:
  explicit SegmentStandIn(Point2 position) : TestActor(position, kTypeChainSegment) {
    // The node joins the list at construction and leaves it in the destructor, so a walk of the
    // chain-segment list never reaches a segment that is already gone.
    GetObjectWorld().list(ListId::kChainSegments).Append(chainNode);
  }
  ~SegmentStandIn() override { chainNode.Unlink(); }
  ObjectListNode chainNode{this};
};

// Every test starts with a ship at x = -300 and one shot that belongs to it. The reward tests hand
// AwardKill() a killer and a victim directly; nothing has to collide or die first, so the same
// victim can be used for several awards.
class KillsTest : public ObjectsTest {
 protected:
  void SetUp() override {
    ObjectsTest::SetUp();
    ship_ = MakeShip({-300.0f, 0.0f});
    Point2 at{0, 0}, still{0, 0};
    SpawnProjectile(ship_, &at, &still, 0.0f, 1.0f, 0);
    // The shot is fetched from the projectile list. The walk keeps the last one it visits, and the
    // list holds just this one because the base SetUp() has reset the world.
    world().list(ListId::kProjectiles).ForEach<Projectile>([this](Projectile& s) { shot_ = &s; });
  }
  // A kill of a fresh Seeker (50 points) by the ship's shot.
  void ShotKill(int32_t typeId = kTypeSeeker) { AwardKill(shot_, MakeActor({0, 0}, typeId)); }

  PlayerShip* ship_ = nullptr;
  Projectile* shot_ = nullptr;
};

// Four killers that earn nothing come first: a bomb blast made with the ship, another enemy, the
// victim itself and no killer at all. The ship's own kill at the end shows that the victim was
// worth points all along.
TEST_F(KillsTest, OnlyTheShipOrItsShotsScore) {
  TestActor* victim = MakeActor({0, 0});
  auto* blast = world().Make<BombBlast>(Point2{0, 0}, ship_);
  TestActor* enemy = MakeActor({50, 0});
  AwardKill(blast, victim);
  AwardKill(enemy, victim);
  AwardKill(victim, victim);
  AwardKill(nullptr, victim);
  EXPECT_EQ(ship_->killCount, 0);
  // A shot credits its ship through `reference`. Once that is null, as it is after the ship has
  // been destroyed, the kill counts for nobody.
  shot_->reference = nullptr;
  AwardKill(shot_, victim);
  EXPECT_EQ(ship_->killCount, 0);
  AwardKill(ship_, victim);
  EXPECT_EQ(ship_->killCount, 1);
  EXPECT_EQ(ship_->score, 50);
  UpdateFloatingTexts();
  EXPECT_EQ(LiveScorePopupCount(), 1);
}

TEST_F(KillsTest, TheMultiplierStepsAtItsThresholdsWithAMessageAndStopsAtTheTop) {
  const ObjectTuning::Kills& t = tuning().kills;
  // One short of the threshold, so the next kill reaches it. The score of 2 * 50 shows that the
  // step comes before the points: the kill that raises the multiplier already earns at the new
  // rate.
  ship_->killCount = t.thresholds[1] - 1;
  ShotKill();
  EXPECT_EQ(ship_->multiplier, 2);
  EXPECT_EQ(Recorded().cues, std::vector<int32_t>{31});
  EXPECT_EQ(ship_->score, 2 * 50);
  EXPECT_STREQ(FloatingTexts()[0].text, "MULTIPLIER X2");
  ShotKill();  // one step per kill at most, and not again below the next threshold
  EXPECT_EQ(ship_->multiplier, 2);

  // With the multiplier at thresholdCount, 10 in the authored data, there is no further step to
  // take, so even a million kills leave it alone and play no cue.
  ship_->multiplier = t.thresholdCount;
  ship_->killCount = 1000000;
  Recorded().cues.clear();
  ShotKill();
  EXPECT_EQ(ship_->multiplier, 10);
  EXPECT_TRUE(Recorded().cues.empty());
}

TEST_F(KillsTest, AKillWorthNothingStillCountsAndMayStepTheMultiplier) {
  ship_->killCount = tuning().kills.thresholds[1] - 1;
  ShotKill(kTypeChainSegment);
  EXPECT_EQ(ship_->multiplier, 2);
  EXPECT_EQ(ship_->score, 0);
  UpdateFloatingTexts();
  EXPECT_EQ(LiveScorePopupCount(), 0);
  // A text whose timer has reached its duration is no longer running. No multiplier message shows
  // in the first slot, although the multiplier did step.
  EXPECT_EQ(FloatingTexts()[0].timer >= FloatingTexts()[0].duration, true);
}

TEST_F(KillsTest, ScoreThresholdsAwardBombsLivesAndWeapons) {
  // One 50-point kill takes 99990 to 100040, which passes the bomb threshold of 100000 and the
  // life threshold of 75000 together. The weapon threshold is put out of reach so that it adds
  // nothing here.
  ship_->score = 99990;
  ship_->nextLifeScore = 75000;
  ship_->bombs = 9;
  ship_->nextWeaponScore = 1000000;
  ShotKill();
  EXPECT_EQ(ship_->bombs, 9);  // capped, yet the cue plays and the threshold moves on
  EXPECT_EQ(ship_->lives, 4);
  EXPECT_EQ(ship_->nextBombScore, 200000);
  EXPECT_EQ(ship_->nextLifeScore, 150000);
  EXPECT_EQ(Recorded().cues, (std::vector<int32_t>{29, 30}));
  EXPECT_EQ(BombsFlash, 1.0f);
  EXPECT_EQ(LivesFlash, 1.0f);

  // The score is now far more than one step of 10000 past this threshold, yet a single kill moves
  // it by one step only. Either weapon may be awarded, and the number of volleys depends on which.
  ship_->nextWeaponScore = 0;
  ShotKill();
  EXPECT_TRUE(ship_->weapon == 1 || ship_->weapon == 2);
  EXPECT_EQ(ship_->volleysLeft, ship_->weapon == 1 ? 40000 : 20000);
  EXPECT_EQ(ship_->nextWeaponScore, 10000);  // one step per kill
}

TEST_F(KillsTest, ThresholdsKeepWorkingPastTwoToTheThirtyFirstPoints) {
  // The score starts at 2147483648, one more than a signed 32-bit value can hold, and the bomb
  // threshold lies 100 below it. The other two thresholds sit at 2^40, so only a bomb is awarded.
  ship_->score = int64_t{1} << 31;
  ship_->nextBombScore = (int64_t{1} << 31) - 100;
  ship_->nextLifeScore = int64_t{1} << 40;
  ship_->nextWeaponScore = int64_t{1} << 40;
  ShotKill();
  EXPECT_EQ(ship_->bombs, 4);
  EXPECT_EQ(ship_->nextBombScore, (int64_t{1} << 31) - 100 + 100000);
}

TEST(KillPoints, BasePointsByKindAndTheAttractorsBySwallowCount) {
  EXPECT_EQ(BasePointsOf(kTypeSeeker), 50);
  EXPECT_EQ(BasePointsOf(kTypeShotDeflector), 150);
  EXPECT_EQ(BasePointsOf(kTypeNoClass18), 100);
  EXPECT_EQ(BasePointsOf(kTypeChainSegment), 0);
  EXPECT_EQ(BasePointsOf(-3), 0);
  EXPECT_EQ(AttractorPoints(0), 150);
  EXPECT_EQ(AttractorPoints(11), 1350);
  EXPECT_EQ(AttractorPoints(12), 1500);
  // A negative count is worth the same 1500 as a count of 12.
  EXPECT_EQ(AttractorPoints(-1), 1500);
}

TEST_F(KillsTest, KillAllActorsSparesTheShipAndNonActors) {
  TestActor* a = MakeActor({100, 0});
  TestActor* b = MakeActor({200, 0});
  b->onUpdate = nullptr;
  // The killer passed in is itself one of the actors, and it dies once like the others.
  KillAllActors(a);
  EXPECT_EQ(a->kills, 1);
  EXPECT_EQ(b->kills, 1);
  EXPECT_FALSE(ship_->Has(kDead));
  EXPECT_FALSE(shot_->Has(kDead));
  EXPECT_EQ(ship_->killCount, 0);  // killed by an enemy: no reward
}

TEST_F(KillsTest, AChainThatTouchesTheShipIsMarkedWhole) {
  TestActor* head = MakeActor({0, 0}, kTypeChainHead);
  auto* segment1 = world().Make<SegmentStandIn>(Point2{20, 0});
  auto* segment2 = world().Make<SegmentStandIn>(Point2{40, 0});
  auto* stranger = world().Make<SegmentStandIn>(Point2{60, 0});
  // Segments belong to a chain through their `reference` to its head. The stranger has none, so it
  // survives although it stands next in line.
  segment1->reference = segment2->reference = head;
  MarkShipKiller(segment2);
  EXPECT_TRUE(head->Has(kDead) && segment1->Has(kDead) && segment2->Has(kDead));
  EXPECT_FALSE(stranger->Has(kDead));
  EXPECT_EQ(CountList(ListId::kKillerMarkers), 3);
  // The chain is marked dead without a call to Kill(), so it sets off none of the effects of an
  // ordinary kill.
  EXPECT_EQ(head->kills + segment1->kills + segment2->kills, 0);
}

TEST_F(KillsTest, PickupsGiveTheirBonusUncappedShatterAndDie) {
  struct Case {
    uint32_t kind;
    int32_t bombs, lives, weapon, volleys;
  };
  // Each row gives the kind, then the bombs, lives, weapon and volleys expected after the pickup,
  // starting from 9, 3, 2 and 5. A bomb pickup goes to 10, past the 9 at which score awards stop.
  // Kind 5 changes none of the four, but the pickup is still used up.
  const Case cases[] = {
      {kPickupBomb, 10, 3, 2, 5},     {kPickupLife, 9, 4, 2, 5}, {kPickupWeapon1, 9, 3, 1, 400},
      {kPickupWeapon2, 9, 3, 2, 200}, {5, 9, 3, 2, 5},
  };
  for (const Case& c : cases) {
    ship_->bombs = 9;
    ship_->lives = 3;
    ship_->weapon = 2;
    ship_->volleysLeft = 5;
    // Nothing is purged between the rounds, so shatters of earlier cases are still listed and only
    // the difference counts.
    int32_t shatters = CountList(ListId::kShatters);
    auto* pickup = world().Make<Pickup>(ship_->position, c.kind, TestShape(), 16, Colour{}, 8.0f);
    CollidePickupsWithPlayers();
    EXPECT_TRUE(pickup->Has(kDead)) << c.kind;
    EXPECT_EQ(ship_->bombs, c.bombs) << c.kind;
    EXPECT_EQ(ship_->lives, c.lives) << c.kind;
    EXPECT_EQ(ship_->weapon, c.weapon) << c.kind;
    EXPECT_EQ(ship_->volleysLeft, c.volleys) << c.kind;
    EXPECT_EQ(CountList(ListId::kShatters), shatters + 1) << c.kind;
  }
  EXPECT_TRUE(Recorded().cues.empty());
}

TEST_F(KillsTest, APickupThatExpiresInTheTickGivesNothing) {
  auto* pickup =
      world().Make<Pickup>(ship_->position, kPickupBomb, TestShape(), 16, Colour{}, 8.0f);
  // The pickup lies on the ship, but its own update in Step() runs before the collision passes. It
  // is already dead when they look for an overlap, so the ship keeps its 3 bombs.
  pickup->age = tuning().pickup.lifetime;
  Step();
  EXPECT_TRUE(pickup->Has(kDead));
  EXPECT_EQ(ship_->bombs, 3);
}

}  // namespace
}  // namespace starvane::testing
