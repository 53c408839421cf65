// Shatter effects, killer markers and bomb blasts, and the generator draws each takes.
#include <cmath>

#include "game/objects/bomb_blast.h"
#include "game/objects/kills.h"
#include "game/objects/shatter.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using ShatterTest = ObjectsTest;
using BombTest = ObjectsTest;

// Shape points are used in pairs, so the fixture actor's 16 points give 8 segments and 5 points
// give 2. An effect that ends up with no segments is dead from birth, whether the victim has no
// points or the allocation is refused.
TEST_F(ShatterTest, OnePiecePerSegmentAndNoneForAShapelessVictim) {
  TestActor* victim = MakeActor({0, 0});
  auto* whole = world().Make<ShatterEffect>(*victim, Point2{-50, 0}, Point2{0, 0});
  EXPECT_EQ(whole->segmentCount, 8);
  EXPECT_FALSE(whole->Has(kDead));
  victim->shapePointCount = 5;  // an odd count ignores the last point
  EXPECT_EQ(world().Make<ShatterEffect>(*victim, Point2{}, Point2{})->segmentCount, 2);
  victim->shapePointCount = 0;
  auto* empty = world().Make<ShatterEffect>(*victim, Point2{}, Point2{});
  EXPECT_TRUE(empty->Has(kDead));
  victim->shapePointCount = 16;
  // From here the world refuses allocations, so the last effect is built on the stack instead of
  // through Make.
  world().refuseAllocation = [] { return true; };
  ShatterEffect noRoom(*victim, Point2{}, Point2{});
  EXPECT_TRUE(noRoom.Has(kDead));
}

TEST_F(ShatterTest, PiecesFlyAwayFromTheKillerAndSpinTheOtherWayFromTheOtherSide) {
  // The returned Point2 is no position: x holds the mean horizontal speed of the pieces, and y the
  // sum of the spins' sizes, taken absolute so that opposite spins do not cancel out.
  auto mean = [](const ShatterEffect& e) {
    float vx = 0.0f, spin = 0.0f;
    for (int32_t k = 0; k < e.segmentCount; ++k) {
      vx += e.segments[k].vx;
      spin += std::fabs(e.segments[k].spin);
    }
    return Point2{vx / e.segmentCount, spin};
  };
  TestActor* victim = MakeActor({0, 0});
  ShatterEffect fromLeft(*victim, Point2{-100, 0}, Point2{0, 0});
  ShatterEffect fromRight(*victim, Point2{100, 0}, Point2{0, 0});
  // A killer at x = -100 must drive the pieces towards +x, and its mirror image at x = 100 towards
  // -x. The mean is compared because single pieces may stray.
  EXPECT_GT(mean(fromLeft).x, 0.0f);
  EXPECT_LT(mean(fromRight).x, 0.0f);
  EXPECT_GT(mean(fromLeft).y, 0.0f);
}

TEST_F(ShatterTest, AKillerOnTheVictimsCentreGivesNoNaN) {
  TestActor* victim = MakeActor({0, 0});
  // With no radius and the killer on the same point, both the victim's size and the distance to
  // the killer are 0, so dividing by either would spread NaN into the segments.
  victim->radius = 0.0f;
  ShatterEffect effect(*victim, victim->position, Point2{0, 0});
  for (int32_t k = 0; k < effect.segmentCount; ++k) {
    EXPECT_FALSE(std::isnan(effect.segments[k].vx) || std::isnan(effect.segments[k].spin)) << k;
  }
}

TEST_F(ShatterTest, PiecesSlowBounceBackInFadeAndDieAfterOneTimeUnit) {
  TestActor* victim = MakeActor({0, 0});
  auto* effect = world().Make<ShatterEffect>(*victim, Point2{-50, 0}, Point2{0, 0});
  ShatterSegment& piece = effect->segments[0];
  // The piece starts one unit inside the limit at 495: a step of 5 from 494 would reach 499, so
  // this update has to turn it round and put it back at 495 or less.
  piece.x = 494.0f;
  piece.vx = 5.0f;
  piece.vy = 0.0f;
  effect->Update();
  EXPECT_LT(piece.vx, 0.0f);
  EXPECT_LE(piece.x, 495.0f);
  // The bounce keeps the full speed and only flips its sign; the drag is applied once in the same
  // update.
  EXPECT_FLOAT_EQ(piece.vx, -5.0f * tuning().shatter.drag);
  float firstAlpha = effect->colour.a;
  // The count starts at 1 for the update already made above. The bound of 70 ends the loop if the
  // effect never dies, and the check on the count then fails.
  int32_t updates = 1;
  for (; updates < 70 && !effect->Has(kDead); ++updates) {
    effect->Update();
  }
  EXPECT_LT(effect->colour.a, firstAlpha);
  EXPECT_NEAR(updates, 60, 1);  // one time unit of frame steps
}

TEST_F(ShatterTest, TheMarkerIsHiddenForFourUpdatesThenBlinksEveryFive) {
  TestActor* enemy = MakeActor({0, 0});
  auto* marker = world().Make<KillerMarker>(*enemy);
  std::string shown;
  for (int32_t i = 0; i < 20; ++i) {
    marker->Update();
    shown += marker->shape != nullptr ? '#' : '.';
  }
  // The 20 updates read as 4 hidden, 5 shown, 5 hidden, 5 shown and 1 hidden. A null shape is what
  // hides the marker.
  EXPECT_EQ(shown, "....#####.....#####.");
  EXPECT_EQ(marker->colour.a, enemy->colour.a);
  EXPECT_LE(marker->colour.b, enemy->colour.b);
}

// Making the blast already runs a kill pass, so no Update is called here. An actor exactly at
// startRadius is killed and one a single unit further out is spared, which fixes the limit as
// inclusive.
TEST_F(BombTest, TheFirstPassKillsRightAtTheShipBeforeAnyUpdate) {
  PlayerShip* ship = MakeShip();
  TestActor* near = MakeActor({tuning().blast.startRadius, 0.0f});
  TestActor* far = MakeActor({tuning().blast.startRadius + 1.0f, 0.0f});
  world().Make<BombBlast>(ship->position, ship);
  EXPECT_EQ(near->kills, 1);
  EXPECT_EQ(far->kills, 0);
  EXPECT_EQ(Recorded().particlesByKind.size(), 2u);
  // The ship stands at the centre of its own blast: it must survive, and the kill of the near
  // actor must bring it neither score nor kill count.
  EXPECT_EQ(ship->killCount, 0);
  EXPECT_EQ(ship->score, 0);
  EXPECT_FALSE(ship->Has(kDead));
}

TEST_F(BombTest, TheCircleGrowsKillsWhatItReachesAndSparesTheMaterialising) {
  PlayerShip* ship = MakeShip();
  auto* blast = world().Make<BombBlast>(ship->position, ship);
  // Both actors are made after the blast, so its first pass cannot touch them and only the updates
  // below can.
  TestActor* edge = MakeActor({300.0f, 0.0f});
  TestActor* spawning = MakeActor({0.0f, 200.0f});
  // At 200 units this actor lies inside the circle before the one at 300 is reached, so only the
  // kSpawning flag can explain that it is still unharmed when the other dies.
  spawning->flags |= kSpawning;
  float lastRadius = 0.0f;
  int32_t updates = 0;
  while (edge->kills == 0 && updates < 60) {
    blast->Update();
    ++updates;
    EXPECT_GT(blast->blastRadius, lastRadius);
    lastRadius = blast->blastRadius;
  }
  EXPECT_EQ(edge->kills, 1);
  EXPECT_EQ(spawning->kills, 0);
  // One update after the flag is cleared the actor dies, although the circle's edge passed it long
  // before: each pass covers the whole disc, not just the newly reached ring.
  spawning->flags &= ~kSpawning;
  blast->Update();
  EXPECT_EQ(spawning->kills, 1);
  // The count carries on from the first loop and leaves out the single update between the two,
  // which the tolerance of one absorbs.
  while (!blast->Has(kDead) && updates < 200) {
    blast->Update();
    ++updates;
  }
  EXPECT_NEAR(updates, 60, 1);  // age passes 1.0 after one time unit
}

TEST_F(BombTest, AnActorExactlyOnTheCircleDiesAndAHugeCircleMissesNothing) {
  // This point is exactly 50 from the origin, since 30 * 30 + 40 * 40 = 50 * 50. One kill is
  // expected from the two calls together, the first of which has a radius of 0.
  TestActor* onCircle = MakeActor({30.0f, 40.0f});
  KillActorsInRadius(nullptr, &onCircle->position, 0.0f);
  Point2 centre{0.0f, 0.0f};
  KillActorsInRadius(nullptr, &centre, 50.0f);
  EXPECT_EQ(onCircle->kills, 1);
  // 1,100 units each way is more than 32 cells: every cell is still walked once.
  std::vector<TestActor*> all;
  for (float x : {-480.0f, -200.0f, 17.0f, 320.0f, 470.0f}) {
    all.push_back(MakeActor({x, 300.0f}));
    all.push_back(MakeActor({x, -310.0f}));
  }
  // The farthest of these actors is about 571 units from the centre, so all are well in reach.
  // Exactly one kill each is required: a cell walked twice is as wrong as one left out.
  KillActorsInRadius(nullptr, &centre, 1100.0f);
  for (TestActor* actor : all) {
    EXPECT_EQ(actor->kills, 1) << actor->position.x << "," << actor->position.y;
  }
}

TEST_F(BombTest, ABlastAtRestStaysAtRest) {
  tuning().blast.startSpeed = 0.0f;
  // The changed tuning is applied before the blast is made, so that the blast starts from the zero
  // speed.
  ApplyTuning();
  auto* blast = world().Make<BombBlast>(Point2{0, 0}, nullptr);
  blast->Update();
  EXPECT_EQ(blast->speed, 0.0f);
  EXPECT_EQ(blast->blastRadius, 0.0f);
}

// The draws come from one shared sequence, so one draw more or less in an operation would change
// every random value taken after it. The counts are therefore exact.
TEST_F(ObjectsTest, GeneratorDrawsOfEachOperation) {
  // The particle emitters are stand-ins here and draw nothing: the explosion of a kill
  // draws its own 181 in the effects.
  struct Case {
    const char* operation;
    std::function<void()> run;
    int32_t draws;
  };
  // All cases run in order in this one world. The bomb at x = 300 is 300 units from the victim and
  // 500 from the ship, which keeps its first pass empty.
  TestActor* victim = MakeActor({0, 0});
  PlayerShip* ship = MakeShip({-200, 0});
  const Case cases[] = {
      {"kill of a 16-point victim", [&] { victim->Kill(ship, 1.0f); }, 16},
      {"bomb with nothing in reach",
       [&] {
         world().Make<BombBlast>(Point2{300, 0}, ship);
       },
       2200},
      {"shatter of the ship with its ring",
       [&] { world().Make<ShatterEffect>(*ship, Point2{}, Point2{}); }, 64},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(DrawsTaken(c.run), c.draws) << c.operation;
  }
}

}  // namespace
}  // namespace starvane::testing
