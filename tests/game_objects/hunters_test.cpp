// The ShotEvader, the Divider with its pieces, and the Hopper.
#include <algorithm>
#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "game/objects/divider.h"
#include "game/objects/evasion.h"
#include "game/objects/hopper.h"
#include "game/objects/hopper_count.h"
#include "game/objects/kills.h"
#include "game/objects/projectile.h"
#include "game/objects/shot_evader.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;

using HuntersTest = ObjectsTest;

// Collects in list order the objects of one type that are not marked dead; marked ones may still
// be in the list. The cast relies on typeId alone, so T must be the class that belongs to typeId.
template <typename T>
std::vector<T*> Alive(ListId id, int32_t typeId) {
  std::vector<T*> found;
  GetObjectWorld().list(id).ForEach<GameObject>([&](GameObject& object) {
    if (object.typeId == typeId && !object.Has(kDead)) {
      found.push_back(static_cast<T*>(&object));
    }
  });
  return found;
}

// The aim h runs from 0 for a shot flying away to 1 for one coming straight on. The strength is
// nothing up to the floor, then the square root of h up to the knee, then a falling line. With a
// knee of 0.8 and a slope of 2, say, it would peak at about 0.89 and end at 1 - 0.2 * 2 = 0.6.
TEST_F(HuntersTest, TheDodgeRisesWithTheShotsAimToTheKneeThenEases) {
  const ObjectTuning::Evader& t = tuning().evader;
  struct Case {
    float h;
    float strength;
  };
  const std::vector<Case> cases = {
      {0.0f, 0.0f},             // flying straight away
      {t.dodgeFloor, 0.0f},     // the floor itself gives nothing
      {0.5f, std::sqrt(0.5f)},  // crosswise
      {t.dodgeKnee, std::sqrt(t.dodgeKnee)},
      {1.0f, 1.0f - (1.0f - t.dodgeKnee) * t.dodgeSlope},  // straight at it
  };
  for (const Case& c : cases) {
    EXPECT_FLOAT_EQ(DodgeStrength(c.h, t.dodgeKnee, t.dodgeSlope, t.dodgeFloor), c.strength) << c.h;
  }
}

TEST_F(HuntersTest, AnEvaderIsPushedAwayFromACrosswiseShotButNotFromOneFlyingAway) {
  const ObjectTuning::Evader& t = tuning().evader;
  MakeShip({300.0f, 0.0f});
  struct Case {
    Point2 shotAt;
    Point2 shotVelocity;
    float pushY;
  };
  // The first shot passes 30 units below, flying along x: its aim is 0.5, so the push is about
  // 0.71 of dodgeAccel towards +y. The second is to the left and flying left, so its aim is 0 and
  // it gives no push.
  const std::vector<Case> cases = {
      {{0.0f, -30.0f}, {1000.0f, 0.0f}, std::sqrt(0.5f) * t.dodgeAccel},
      {{-30.0f, 0.0f}, {-1000.0f, 0.0f}, 0.0f},
  };
  for (const Case& c : cases) {
    // Each case starts from an emptied world, which removes the ship as well, so it has to be made
    // again.
    world().DeleteAllObjects();
    MakeShip({300.0f, 0.0f});
    auto* evader = world().Make<ShotEvader>(Point2{0.0f, 0.0f});
    evader->wanderTimer = 10.0f;  // no new wander this frame
    auto* shot = world().Make<Projectile>(c.shotAt, Point2{}, 0.0f, 1.0f, 0);
    shot->position = c.shotAt;  // back from the muzzle, in the same neighbourhood of cells
    shot->velocity = c.shotVelocity;
    evader->Update();
    // The evader starts at rest with the ship due right, so x holds only the seeking and y only
    // the dodge. Friction scales the velocity after both are added, hence the factor on each axis.
    EXPECT_FLOAT_EQ(evader->velocity.x, t.seekAccel * t.friction);
    EXPECT_NEAR(evader->velocity.y, c.pushY * t.friction, 1e-4f);
  }
}

TEST_F(HuntersTest, AnEvaderWithoutAShipOnlySpinsAndItsFirstFrameWanders) {
  auto* evader = world().Make<ShotEvader>(Point2{0.0f, 0.0f});
  EXPECT_TRUE(evader->Has(kHostile | kSpawning));
  evader->velocity = {60.0f, 0.0f};
  // Without a ship the update takes no draws and leaves the velocity exactly as it was, with not
  // even friction applied.
  EXPECT_EQ(DrawsTaken([&] { evader->Update(); }), 0);
  EXPECT_EQ(evader->velocity.x, 60.0f);
  EXPECT_GT(evader->angle, 0.0f);

  MakeShip({300.0f, 0.0f});
  // The two draws are the choice of a new wander, due at once because the update without a ship
  // did not start the timer.
  EXPECT_EQ(DrawsTaken([&] { evader->Update(); }), 2);
  EXPECT_GT(evader->wanderTimer, 0.0f);
}

TEST_F(HuntersTest, OnlyAShotSplitsADividerIntoThreeLaunchedPieces) {
  const ObjectTuning::Divider& t = tuning().divider;
  PlayerShip* ship = MakeShip({-300.0f, 0.0f});
  auto* divider = world().Make<Divider>(Point2{100.0f, 50.0f});
  auto* shot = world().Make<Projectile>(Point2{90.0f, 50.0f}, Point2{}, 0.0f, 1.0f, 0);
  // The reference names the ship that is credited for the shot's kills; the score below depends on
  // it.
  shot->reference = ship;
  const Point2 shotVelocity = shot->velocity;
  std::vector<size_t> piecesAtCue;
  // The hook runs at the moment a cue is played, so it catches the order of events inside Kill. It
  // is removed afterwards so that the later kills add nothing to the list.
  Recorded().onCue = [&](int32_t) {
    piecesAtCue.push_back(Alive<DividerPiece>(ListId::kActors, kTypeDividerPiece).size());
  };
  divider->Kill(shot, 1.0f);
  Recorded().onCue = nullptr;
  EXPECT_TRUE(divider->Has(kDead));
  EXPECT_THAT(Recorded().cues, ElementsAre(kEnemyKilledCue));
  EXPECT_THAT(piecesAtCue, ElementsAre(3u)) << "the death cue plays once the pieces exist";
  std::vector<DividerPiece*> pieces = Alive<DividerPiece>(ListId::kActors, kTypeDividerPiece);
  ASSERT_EQ(pieces.size(), 3u);
  // A third of a full turn in radians: the pieces leave at 0, 120 and 240 degrees, in the order of
  // the list.
  const float third = 2.0943952f;
  for (size_t i = 0; i < 3; ++i) {
    const float a = static_cast<float>(i) * third;
    DividerPiece& piece = *pieces[i];
    EXPECT_FALSE(piece.Has(kSpawning));
    EXPECT_TRUE(piece.Has(kHostile));
    EXPECT_NEAR(piece.velocity.x - shotVelocity.x, std::cos(a) * t.launchSpeed, 1e-2f) << i;
    EXPECT_NEAR(piece.velocity.y - shotVelocity.y, std::sin(a) * t.launchSpeed, 1e-2f) << i;
    // The pieces start two frames of 1/60 along their launch direction; a launch speed of 300
    // would put them 10 units out. The shot's velocity is added to their speed but not to this
    // offset.
    const float reach = t.launchSpeed * 2.0f / 60.0f;
    EXPECT_NEAR(piece.position.x, 100.0f + std::cos(a) * reach, 1e-3f) << i;
    EXPECT_NEAR(piece.position.y, 50.0f + std::sin(a) * reach, 1e-3f) << i;
  }
  EXPECT_EQ(ship->score, 100);
  for (DividerPiece* piece : pieces) {
    piece->Kill(ship, 1.0f);
  }
  EXPECT_EQ(ship->score, 100 + 3 * 50);

  // A ship's touch, a bomb's blast or an attractor leaves no pieces.
  auto* other = world().Make<Divider>(Point2{0.0f, 100.0f});
  auto* blaster = MakeActor({0.0f, 0.0f}, kTypeBombBlast);
  other->Kill(blaster, 1.0f);
  world().Make<Divider>(Point2{0.0f, -100.0f})->Kill(nullptr, 1.0f);
  EXPECT_EQ(Alive<DividerPiece>(ListId::kActors, kTypeDividerPiece).size(), 0u);
  // The six cues are the first divider, its three pieces and the two dividers that left none.
  EXPECT_EQ(std::count(Recorded().cues.begin(), Recorded().cues.end(), kEnemyKilledCue), 1 + 3 + 2)
      << "every death is heard, with pieces or without";
}

TEST_F(HuntersTest, WithoutAShipADividerDriftsAndRocksAndAPieceDriftsAndSpins) {
  auto* divider = world().Make<Divider>(Point2{0.0f, 0.0f});
  auto* piece = world().Make<DividerPiece>(Point2{200.0f, 0.0f}, Point2{}, 0.0f);
  divider->velocity = piece->velocity = {40.0f, -20.0f};
  const float pieceAngle = piece->angle;
  divider->Update();
  piece->Update();
  EXPECT_EQ(divider->velocity.x, 40.0f);
  EXPECT_EQ(piece->velocity.y, -20.0f);
  // The divider's angle is the sine of a growing phase, so it swings to and fro, while the piece
  // adds the same step to its angle and keeps turning.
  EXPECT_FLOAT_EQ(divider->angle, std::sin(tuning().divider.rockStep));
  EXPECT_FLOAT_EQ(piece->angle, pieceAngle + tuning().divider.rockStep);
}

TEST_F(HuntersTest, AHopperLeapsAtOnceAndTurnsFastestRightAfterALeap) {
  const ObjectTuning::Hopper& t = tuning().hopper;
  auto* hopper = world().Make<Hopper>(Point2{0.0f, 0.0f});
  EXPECT_EQ(HopperCount, 1);
  hopper->Update();  // no ship: the timer stands
  EXPECT_EQ(hopper->leapTimer, 0.0f);
  EXPECT_EQ(hopper->velocity.x, 0.0f);

  MakeShip({300.0f, 0.0f});
  const float spin = hopper->spin;
  // The timer still stands at 0, so the first update with a ship leaps: it reverses the spin, sets
  // the timer to between one and two intervals and heads for the ship, give or take the jitter.
  hopper->Update();
  EXPECT_EQ(hopper->spin, -spin);
  EXPECT_GE(hopper->leapTimer, t.leapInterval);
  EXPECT_LT(hopper->leapTimer, 2.0f * t.leapInterval);
  EXPECT_GT(hopper->velocity.x, t.leapSpeed - t.leapJitter);
  const float firstTurn = std::fabs(hopper->angle);
  // The turn in a frame is as large as the time left on the timer, so it is widest right after a
  // leap and shrinks as the timer runs down.
  EXPECT_FLOAT_EQ(firstTurn, hopper->leapTimer);
  const float before = hopper->angle;
  hopper->Update();
  EXPECT_LT(std::fabs(hopper->angle - before), firstTurn);

  // Right on the ship there is no direction to it: the leap stays finite.
  hopper->position = {300.0f, 0.0f};
  hopper->leapTimer = 0.0f;
  hopper->Update();
  EXPECT_FALSE(std::isnan(hopper->velocity.x));
  // With no direction to leap in, only the jitter is left in the velocity.
  EXPECT_LE(std::fabs(hopper->velocity.x), t.leapJitter);

  hopper->SetDead();
  // The purge takes the marked hopper out of its list, and the count must fall along with it.
  world().PurgeDeadObjects();
  EXPECT_EQ(HopperCount, 0);
  EXPECT_TRUE(world().list(ListId::kHoppers).Empty());
}

TEST_F(HuntersTest, KillingAHopperTakesItsNeighboursAlongWithOneCue) {
  // Half the kill radius puts the neighbour inside it, and four times that puts the far hopper at
  // two radii. That is still one and a half radii from the neighbour, so it would survive even if
  // the neighbour's death spread too.
  const float near = std::sqrt(tuning().hopper.killRadiusSquared) * 0.5f;
  PlayerShip* ship = MakeShip({-400.0f, 0.0f});
  auto* hit = world().Make<Hopper>(Point2{0.0f, 0.0f});
  auto* neighbour = world().Make<Hopper>(Point2{near, 0.0f});
  auto* far = world().Make<Hopper>(Point2{near * 4.0f, 0.0f});
  // A hopper already marked dead lies in reach as well, and must give no second score, explosion
  // or cue.
  auto* alreadyDead = world().Make<Hopper>(Point2{-near, 0.0f});
  alreadyDead->SetDead();
  // Cues played while the scene was set up are dropped, so that only those of the kill are
  // checked.
  Recorded().cues.clear();
  hit->Kill(ship, 1.0f);
  EXPECT_TRUE(hit->Has(kDead));
  EXPECT_TRUE(neighbour->Has(kDead));
  EXPECT_FALSE(far->Has(kDead));
  EXPECT_EQ(ship->score, 2 * 10);
  EXPECT_THAT(Recorded().explosions, ElementsAre(5, 5));
  // The 2 is the number of the cue, not a count: the list holds a single cue for both deaths,
  // while each death has its own explosion and 10 points.
  EXPECT_THAT(Recorded().cues, ElementsAre(2));
}

}  // namespace
}  // namespace starvane::testing
