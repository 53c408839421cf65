// The chain: its head and its 23 segments.
#include <algorithm>
#include <cmath>
#include <set>
#include <vector>

#include "game/core/frame_step.h"
#include "game/objects/chain.h"
#include "tests/game_objects/enemies_fixture.h"

namespace starvane::testing {
namespace {

using ChainTest = EnemiesTest;

// Checks how a chain is linked, hurt and taken apart. Making a head also makes its segments, each
// pointing at the head and at its neighbours; an ordinary hit only makes a segment flash, while
// the head's death sets the body free to crumble. The links are walked from the head towards the
// tail, so tests collect the body before the head dies, since death clears the first link.
// Afterwards a collected pointer may be read only while the world still lists that segment.
std::vector<ChainSegment*> Body(const ChainHead& head) {
  std::vector<ChainSegment*> body;
  for (ChainSegment* s = head.firstSegment; s != nullptr; s = s->behind) {
    body.push_back(s);
  }
  return body;
}

TEST_F(ChainTest, AHeadTrailsTwentyThreeSegmentsFromTheOneBehindItToASmallerTail) {
  const EnemyTuning::Chain& t = enemies().chain;
  auto* head = Make<ChainHead>(Point2{0.0f, 0.0f});
  std::vector<ChainSegment*> body = Body(*head);
  // Fatal on mismatch, because the checks below use the first and last elements.
  ASSERT_EQ(body.size(), size_t{kChainSegments});
  EXPECT_EQ(head->segmentCount, kChainSegments);
  EXPECT_EQ(world().liveEnemyCount, 1);  // segments are not counted
  // The front segment has no segment ahead of it; it knows the head only through its reference.
  EXPECT_EQ(body.front()->ahead, nullptr);
  for (size_t i = 0; i < body.size(); ++i) {
    EXPECT_EQ(body[i]->reference, head);
    EXPECT_TRUE(body[i]->Has(kChainPart | kHostile));
    EXPECT_FALSE(body[i]->Has(kSpawning));
    if (i > 0) {
      EXPECT_EQ(body[i]->ahead, body[i - 1]);
    }
  }
  // Each segment waits one step longer than the one before it, so the last of the 23 waits 23
  // steps. This is what makes the body crumble from the front.
  const float step = t.deathDelayStepA * t.deathDelayStepB;
  EXPECT_FLOAT_EQ(body.front()->deathDelay, step);
  EXPECT_FLOAT_EQ(body.back()->deathDelay, 23.0f * step);
  // Tail entry 0 belongs to the very last segment: x shrinks its scale and y is its alpha.
  EXPECT_FLOAT_EQ(body.back()->scale.y, t.tail[0].x * t.segmentScale);
  EXPECT_FLOAT_EQ(body.back()->colour.a, t.tail[0].y);
  EXPECT_EQ(body.front()->scale.y, t.segmentScale);
}

TEST_F(ChainTest, AShotFlashesASegmentKillsTheHeadAndTheBodyCrumblesFromTheHeadEnd) {
  PlayerShip* ship = MakeShip({-300.0f, 0.0f});
  auto* head = Make<ChainHead>(Point2{200.0f, 0.0f});
  // Taken before the kill, which empties the head's first link.
  std::vector<ChainSegment*> body = Body(*head);
  body[5]->OnHit(ship, 1.0f);
  EXPECT_EQ(body[5]->flash, 1.0f);
  EXPECT_FALSE(head->Has(kDead));

  head->OnHit(ship, 1.0f);
  EXPECT_TRUE(head->Has(kDead));
  EXPECT_EQ(ship->score, 150);
  EXPECT_EQ(Count(2), 1);
  EXPECT_EQ(head->firstSegment, nullptr);
  for (ChainSegment* s : body) {
    EXPECT_TRUE(s->Has(kNoShipContact));
    EXPECT_EQ(s->reference, nullptr);
  }
  head->Kill(ship, 1.0f);  // already dead: nothing more
  EXPECT_EQ(Count(2), 1);
  EXPECT_EQ(ship->score, 150);

  std::vector<ChainSegment*> order;
  // The frame limit keeps the loop finite if some segment stays alive.
  for (int32_t frame = 0; frame < 240 && order.size() < body.size(); ++frame) {
    Step();
    std::set<ChainSegment*> present;  // only these may still be read
    world().list(ListId::kChainSegments).ForEach<ChainSegment>([&](ChainSegment& s) {
      present.insert(&s);
    });
    for (ChainSegment* s : body) {
      // Presence is tested first, so a segment already removed from the world is not dereferenced.
      const bool gone = present.count(s) == 0 || s->Has(kDead);
      // Each segment is noted once, in the frame it is first missing or dead.
      if (gone && std::find(order.begin(), order.end(), s) == order.end()) {
        order.push_back(s);
      }
    }
  }
  // Equal lists prove both that all segments went and that they went front to back.
  EXPECT_EQ(order, body);
  EXPECT_EQ(Recorded().bursts, std::vector<int32_t>(body.size(), 2));
}

TEST_F(ChainTest, AStrongHitOnASegmentKillsTheHeadFirstWithASmallerBurst) {
  PlayerShip* ship = MakeShip({-300.0f, 0.0f});
  auto* head = Make<ChainHead>(Point2{200.0f, 0.0f});
  // The temporary list goes away after this line, but the segment itself lives on in the world.
  ChainSegment* segment = Body(*head)[10];
  // A hit of exactly the threshold already counts as strong.
  segment->OnHit(ship, enemies().chain.strongHit);
  EXPECT_TRUE(head->Has(kDead));
  EXPECT_TRUE(segment->Has(kDead));
  // Only the head scores; the segment that was hit adds nothing to the 150.
  EXPECT_EQ(ship->score, 150);
  EXPECT_EQ(Recorded().bursts, std::vector<int32_t>{1});
  EXPECT_EQ(Recorded().explosions, std::vector<int32_t>{15});
}

TEST_F(ChainTest, SegmentsThatCannotBeMadeAreLeftOutAndTheChainStaysLinked) {
  int32_t asked = 0;
  world().refuseAllocation = [&asked] {
    ++asked;
    // Both refusals fall inside the body, so the segments on either side of each gap must be
    // joined to each other: 23 - 2 = 21.
    return asked == 5 || asked == 12;
  };
  auto* head = Make<ChainHead>(Point2{0.0f, 0.0f});
  world().refuseAllocation = nullptr;
  std::vector<ChainSegment*> body = Body(*head);
  EXPECT_EQ(body.size(), 21u);
  // The head counts the segments that were made, not those it asked for.
  EXPECT_EQ(head->segmentCount, 21);
  for (size_t i = 1; i < body.size(); ++i) {
    EXPECT_EQ(body[i]->ahead, body[i - 1]);
  }
  EXPECT_EQ(CountList(ListId::kChainSegments), 21);
}

TEST_F(ChainTest, DestroyingAnyPartLeavesNoSegmentNamingTheHead) {
  auto* head = Make<ChainHead>(Point2{0.0f, 0.0f});
  std::vector<ChainSegment*> body = Body(*head);
  body[7]->SetDead();  // removed by other code: the whole body breaks off
  world().PurgeDeadObjects();
  EXPECT_EQ(head->firstSegment, nullptr);
  // The purge destroys segment 7, so its neighbours must drop their links or they would point at a
  // destroyed object.
  EXPECT_EQ(body[6]->behind, nullptr);
  EXPECT_EQ(body[8]->ahead, nullptr);
  head->SetDead();
  world().PurgeDeadObjects();
  world().list(ListId::kChainSegments).ForEach<ChainSegment>([](ChainSegment& s) {
    EXPECT_EQ(s.reference, nullptr);
    EXPECT_TRUE(s.Has(kNoShipContact));
  });
}

// Ships whose single-precision bearing is off the double-precision one in its last place,
// enough to move the head's turn; the wiggle starts at phase 0.
TEST_F(ChainTest, TheHeadTurnsTowardTheDoublePrecisionBearing) {
  const EnemyTuning::Chain& t = enemies().chain;
  for (const Point2 ship : {Point2{-3.0f, 27.0f}, Point2{-2.0f, 23.0f}}) {
    world().DeleteAllObjects();
    MakeShip(ship);
    auto* head = Make<ChainHead>(Point2{0.0f, 0.0f});
    head->angle = 0.0f;
    // One frame step below zero, so that the update's own advance brings the phase to 0.
    head->wigglePhase = -GetFrameStep();
    head->Update();
    // Computed in double and narrowed only at the end; a single-precision arctangent would differ
    // in the last place for these ships.
    const float bearing = static_cast<float>(std::atan2(double{ship.y}, double{ship.x}));
    // With a factor of 1 at phase 0 this is 1 plus the wiggle depth, rounded once.
    const float wiggle = std::fmaf(1.0f, t.wiggleDepth, 1.0f);
    double d = static_cast<double>(bearing - wiggle) * t.turnWrapScale;
    // Subtracting the nearest whole number leaves a value between -0.5 and 0.5: 0.7 becomes -0.3,
    // so the head turns the shorter way round.
    d -= std::nearbyint(d);
    // Compared exactly, because a difference in the last bit is what this test is meant to catch.
    EXPECT_EQ(head->angle, static_cast<float>(d * t.turnWrapPeriod) * t.headColourRG)
        << ship.x << "," << ship.y;
  }
}

TEST_F(ChainTest, WithoutAShipTheHeadKeepsItsHeading) {
  auto* head = Make<ChainHead>(Point2{0.0f, 0.0f});
  const float heading = head->angle;
  for (int32_t i = 0; i < 10; ++i) {
    head->Update();
  }
  EXPECT_EQ(head->angle, heading);
  const EnemyTuning::Chain& t = enemies().chain;
  // Each update adds thrust and then applies friction, so the speed approaches this limit from
  // below. With thrust 1 and friction 0.5 it would run 0.5, 0.75, 0.875 towards 1.
  const float top = t.headThrust * t.friction / (1.0f - t.friction);
  EXPECT_LT(std::hypot(head->velocity.x, head->velocity.y), top);
}

}  // namespace
}  // namespace starvane::testing
