// The object tick and the object drawing.
#include "game/core/float_ops.h"
#include "game/objects/object_tick.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using TickTest = ObjectsTest;

// Records what the tick hands to its hooks. AfterMove notes x before passing on to the base class,
// while the edge and draw hooks replace the inherited behaviour, so the recorded normal and draw
// count come from the tick's own calls.
class EdgeProbe : public TestActor {
 public:
  using TestActor::TestActor;
  void AfterMove() override {
    afterMoveX = position.x;
    TestActor::AfterMove();
  }
  void OnArenaEdge(const Point2& n) override { normal = n; }
  void Draw() override { ++ownDraws; }
  float afterMoveX = 0.0f;
  Point2 normal{0.0f, 0.0f};
  int32_t ownDraws = 0;
};

TEST_F(TickTest, MaterialisingEndsWithAFullUpdateAndMoveInTheSameTick) {
  TestActor* actor = MakeActor({0, 0});
  actor->flags |= kSpawning;
  // One tick is enough to carry 0.99 past the end, and the value must stop at exactly 1. The same
  // tick then clears the flag, runs one update and moves the actor 60 / 60 = 1 unit.
  actor->spawnIn = 0.99f;
  actor->velocity = {60.0f, 0.0f};
  int32_t updates = 0;
  actor->onUpdate = [&](TestActor&) { ++updates; };
  TickObject(*actor);
  EXPECT_EQ(actor->spawnIn, 1.0f);
  EXPECT_FALSE(actor->Has(kSpawning));
  EXPECT_EQ(updates, 1);
  EXPECT_FLOAT_EQ(actor->position.x, 1.0f);

  actor->flags |= kSpawning;
  // Starting again from 0, one tick cannot finish materialising, so neither the update count nor
  // the position may change despite the velocity.
  actor->spawnIn = 0.0f;
  TickObject(*actor);
  EXPECT_EQ(updates, 1);
  EXPECT_FLOAT_EQ(actor->position.x, 1.0f);
}

TEST_F(TickTest, EnemiesTouchTheShipOnlyOnceMaterialisedAndWhenTheCirclesMeet) {
  PlayerShip* ship = MakeShip({0, 0});
  ship->invulnerableTime = 5.0f;  // a touch then kills the enemy with cue 12
  // With 10 as the actor's radius, this distance makes the two circles just touch, which counts as
  // contact. The actor placed 0.01 further out must be left alone.
  float reach = ship->radius + 10.0f;
  TestActor* touching = MakeActor({reach, 0.0f});
  touching->flags |= kSpawning;
  TickObject(*touching);
  EXPECT_EQ(touching->kills, 0);
  // Only the flag changes between the two ticks, so the kill can come from nothing but the end of
  // materialising.
  touching->flags &= ~kSpawning;
  TickObject(*touching);
  EXPECT_EQ(touching->kills, 1);

  TestActor* apart = MakeActor({reach + 0.01f, 0.0f});
  TickObject(*apart);
  EXPECT_EQ(apart->kills, 0);
  // At the ship's centre the circles overlap fully, so only kNoShipContact can prevent the kill.
  TestActor* shielded = MakeActor({0.0f, 0.0f});
  shielded->flags |= kNoShipContact;
  TickObject(*shielded);
  EXPECT_EQ(shielded->kills, 0);
  // The ship is marked dead but not purged, and a dead ship must no longer touch anything.
  ship->SetDead();
  TestActor* alone = MakeActor({0.0f, 0.0f});
  TickObject(*alone);
  EXPECT_EQ(alone->kills, 0);
}

TEST_F(TickTest, AfterMoveSeesTheOutsidePositionThenTheClampGivesTheEdgeNormal) {
  auto* probe = world().Make<EdgeProbe>(Point2{480.0f, 0.0f});
  probe->velocity = {1200.0f, 0.0f};  // 20 units this frame
  TickObject(*probe);
  EXPECT_FLOAT_EQ(probe->afterMoveX, 500.0f);
  // The move reaches 480 + 20 = 500, and the clamp then pulls the centre back until the rim rests
  // on the edge at 495. The normal points inwards, so it is (-1, 0) on the right side.
  EXPECT_FLOAT_EQ(probe->position.x, 495.0f - probe->radius);
  EXPECT_EQ(probe->normal.x, -1.0f);
  EXPECT_EQ(probe->normal.y, 0.0f);
}

TEST_F(TickTest, DrawingByOwnDrawGhostsOrOutline) {
  auto* probe = world().Make<EdgeProbe>(Point2{0.0f, 0.0f});
  // With both flags set, kOwnDraw wins: the object's own Draw runs once and no ghosts are drawn
  // for it.
  probe->flags |= kOwnDraw | kSpawning;
  DrawObject(*probe);
  EXPECT_EQ(probe->ownDraws, 1);
  EXPECT_EQ(Recorded().drawnSegments, 0);

  TestActor* actor = MakeActor({0, 0});
  DrawObject(*actor);
  EXPECT_EQ(Recorded().drawnSegments, 8);

  // Materialising: two ghosts while both pass the threshold, one when the other fades.
  actor->flags |= kSpawning;
  actor->spawnIn = 0.1f;  // ghost factors 0.3 and 0.7
  // The segment record adds up across calls, so it is reset before each draw. Every visible ghost
  // draws the whole outline of 8 segments, which gives 16 for two and 8 for one.
  Recorded().drawnSegments = 0;
  DrawObject(*actor);
  EXPECT_EQ(Recorded().drawnSegments, 16);
  actor->spawnIn = 0.0f;  // the first ghost's factor is 0
  Recorded().drawnSegments = 0;
  DrawObject(*actor);
  EXPECT_EQ(Recorded().drawnSegments, 8);

  actor->flags &= ~kSpawning;
  actor->shapePointCount = 0;
  Recorded().drawnSegments = 0;
  DrawObject(*actor);
  EXPECT_EQ(Recorded().drawnSegments, 0);
}

TEST_F(TickTest, ShapePointsAreRotatedScaledAndMoved) {
  float s = SinF(1.5707964f);
  float c = CosF(1.5707964f);
  // Scaling comes before turning: (2, 0) becomes (6, 0), a quarter turn makes it (0, 6), and the
  // move gives (10, 26). Turning first would give (10, 22), because y is scaled by 1.
  Point2 w = ShapePointToWorld({2.0f, 0.0f}, {10.0f, 20.0f}, s, c, {3.0f, 1.0f});
  EXPECT_NEAR(w.x, 10.0f, 1e-5f);
  EXPECT_NEAR(w.y, 26.0f, 1e-5f);
}

}  // namespace
}  // namespace starvane::testing
