// The spawn patterns in the real object world: the kinds, the spawn point search, corners,
// rings and the hostile count.
#include <cmath>
#include <vector>

#include <gmock/gmock.h>

#include "game/core/arena.h"
#include "game/objects/chain.h"
#include "game/objects/divider.h"
#include "game/objects/hopper.h"
#include "game/objects/hopper_count.h"
#include "game/objects/seekers.h"
#include "game/objects/shot_evader.h"
#include "game/objects/spawn_patterns.h"
#include "game/objects/spawn_search.h"
#include "game/objects/spawn_tuning.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using ::testing::IsEmpty;

using SpawnPatternsTest = ObjectsTest;

// The type ids of the actor list, oldest first.
std::vector<int32_t> ActorTypes() {
  std::vector<int32_t> types;
  GetObjectWorld().list(ListId::kActors).ForEach<GameObject>([&](GameObject& object) {
    types.push_back(object.typeId);
  });
  return types;
}

// A chain head followed by its segments.
std::vector<int32_t> ChainTypes() {
  // The parentheses choose the count-and-value constructor, which makes 1 + kChainSegments entries
  // that all start as segments. The first is then overwritten with the head, matching a list that
  // runs oldest first.
  std::vector<int32_t> types(1 + kChainSegments, kTypeChainSegment);
  types[0] = kTypeChainHead;
  return types;
}

TEST_F(SpawnPatternsTest, EachKindMakesItsObjectsAndPlaysItsCue) {
  struct Case {
    int32_t kind;
    std::vector<int32_t> types;
    std::vector<int32_t> cues;
  };
  // Kinds 6 and 8 each make a pair and play no cue. Kinds 9 and -1 lie just outside the range on
  // either side and must leave both the actor list and the cue record empty.
  const std::vector<Case> cases = {
      {0, {kTypeJitterSeeker}, {13}},
      {1, {kTypeSeeker}, {14}},
      {2, {kTypeShotEvader}, {16}},
      {3, {kTypeDivider}, {15}},
      {4, {kTypeAttractor}, {17}},
      {5, {kTypeShotDeflector}, {22}},
      {6, {kTypeHopper, kTypeHopper}, {}},
      {7, ChainTypes(), {24}},
      {8, {kTypePairedDrone, kTypePairedDrone}, {}},
      {9, {}, {}},
      {-1, {}, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.kind);
    // Objects and cues would otherwise pile up from case to case, and both comparisons are against
    // exact lists, so each kind starts from an empty world and an empty record.
    world().DeleteAllObjects();
    Recorded().cues.clear();
    SpawnObjectOfType(c.kind, Point2{100.0f, 50.0f});
    EXPECT_THAT(ActorTypes(), ElementsAreArray(c.types));
    EXPECT_THAT(Recorded().cues, ElementsAreArray(c.cues));
  }
}

TEST_F(SpawnPatternsTest, AFailedAllocationSkipsTheObjectButNotTheCueNorAnOffsetForAHopper) {
  // Answering true refuses every allocation. The seeker request must then take no random draws and
  // still record cue 14, while the hopper request must take none either, because an offset is
  // drawn only for a hopper that exists.
  world().refuseAllocation = [] { return true; };
  EXPECT_EQ(DrawsTaken([] { SpawnObjectOfType(kSpawnSeeker, Point2{0.0f, 0.0f}); }), 0);
  EXPECT_THAT(Recorded().cues, ElementsAre(14));
  EXPECT_EQ(DrawsTaken([] { SpawnObjectOfType(kSpawnHoppers, Point2{0.0f, 0.0f}); }), 0);
  EXPECT_THAT(ActorTypes(), IsEmpty());

  // One hopper of the pair refused: the other draws its offset (2) and its spin (1).
  int32_t asked = 0;
  // The post-increment makes the answer true for the first request only (asked is 0) and false
  // from then on, so the first hopper is refused and the second is made.
  world().refuseAllocation = [&asked] { return asked++ == 0; };
  EXPECT_EQ(DrawsTaken([] { SpawnObjectOfType(kSpawnHoppers, Point2{0.0f, 0.0f}); }), 3);
  EXPECT_THAT(ActorTypes(), ElementsAre(kTypeHopper));
  EXPECT_EQ(HopperCount, 1);
}

TEST_F(SpawnPatternsTest, TwoHoppersGetIndependentOffsetsWithinTheSpread) {
  const float spread = GetSpawnTuning().patterns.hopperSpread;
  SpawnObjectOfType(kSpawnHoppers, Point2{100.0f, 50.0f});
  std::vector<Point2> at;
  world().list(ListId::kHoppers).ForEach<Hopper>([&](Hopper& h) { at.push_back(h.position); });
  ASSERT_EQ(at.size(), 2u);
  // Different x values show that each hopper draws its own offset. One offset shared by the pair
  // would put both at the same place.
  EXPECT_NE(at[0].x, at[1].x);
  // The bound holds for each axis by itself, so the allowed area is a square round (100, 50) and a
  // corner offset may lie further away than the spread.
  for (const Point2& p : at) {
    EXPECT_LE(std::fabs(p.x - 100.0f), spread);
    EXPECT_LE(std::fabs(p.y - 50.0f), spread);
  }
}

TEST_F(SpawnPatternsTest, FindSpawnPointDrawsOnceWithoutAShipAndKeepsTheLastOfThirtyTwoMisses) {
  // One candidate costs two draws. With no ship to keep clear of, the first candidate is taken and
  // the search ends there.
  EXPECT_EQ(DrawsTaken([] { FindSpawnPoint(100.0f); }), 2);
  MakeShip({0.0f, 0.0f});
  // A clearance of a million units cannot be met inside the arena, so every try misses. The search
  // still has to end, after two draws for each of the kSpawnPointTries candidates.
  EXPECT_EQ(DrawsTaken([] { FindSpawnPoint(1e6f); }), 2 * kSpawnPointTries);
  const float clearance = GetSpawnTuning().patterns.spawnClearance;
  for (int32_t i = 0; i < 50; ++i) {
    Point2 p = FindSpawnPoint(clearance);
    // The ship stands at the origin, so the squared length of p is its squared distance from the
    // ship and needs no square root. The comparison is strict, as in the search itself.
    EXPECT_GT(p.x * p.x + p.y * p.y, clearance * clearance);
  }
}

TEST(SpawnSearch, AimsAwayFromWhereThePlayerWillBeWithAStrictLimit) {
  const PlayerCourse player{{0.0f, 0.0f}, {100.0f, 0.0f}};
  // The second candidate lies exactly on the limit round the predicted point (50, 0);
  // the third beyond it.
  std::vector<Point2> candidates = {{60.0f, 0.0f}, {80.0f, 0.0f}, {81.0f, 0.0f}, {0.0f, 0.0f}};
  // Half a second at 100 units a second moves the player from (0, 0) to (50, 0). The candidates
  // then lie 10, 30 and 31 units away: 10 is too near, 30 only equals the limit and is refused, 31
  // passes. The fourth would pass too, at 50 units, so a count of three also shows that the search
  // stops at the first success.
  size_t drawn = 0;
  Point2 p = SearchSpawnPoint(&player, 0.5f, 30.0f, [&] { return candidates[drawn++]; });
  EXPECT_EQ(drawn, 3u);
  EXPECT_EQ(p.x, 81.0f);

  drawn = 0;
  // With no player there is nothing to avoid, so the first candidate is accepted although it
  // failed in the search above.
  p = SearchSpawnPoint(nullptr, 0.5f, 30.0f, [&] { return candidates[drawn++]; });
  EXPECT_EQ(drawn, 1u);
  EXPECT_EQ(p.x, 60.0f);
}

TEST_F(SpawnPatternsTest, RingsSpreadRoundTheShipStartingOnItsPositiveXSide) {
  MakeShip({100.0f, -50.0f});
  SpawnObjectsInRing(kSpawnSeeker, 1, 80.0f);
  std::vector<Point2> at;
  auto positions = [&at] {
    at.clear();
    GetObjectWorld().list(ListId::kActors).ForEach<GameObject>([&](GameObject& object) {
      // The ship is in the same actor list, so the positions are filtered by type. Clearing the
      // vector first lets the lambda be called again for the second ring.
      if (object.typeId == kTypeSeeker) {
        at.push_back(object.position);
      }
    });
  };
  positions();
  ASSERT_EQ(at.size(), 1u);
  EXPECT_FLOAT_EQ(at[0].x, 180.0f);
  EXPECT_FLOAT_EQ(at[0].y, -50.0f);

  // SetDead only marks an object, which stays listed until the purge. Without both steps the
  // seeker of the first ring would be counted with the next four.
  world().list(ListId::kActors).ForEach<GameObject>([](GameObject& object) {
    if (object.typeId == kTypeSeeker) {
      object.SetDead();
    }
  });
  world().PurgeDeadObjects();
  SpawnObjectsInRing(kSpawnSeeker, 4, 80.0f);
  // A ring of no objects must add nothing, so the count below stays at four.
  SpawnObjectsInRing(kSpawnSeeker, 0, 80.0f);
  positions();
  ASSERT_EQ(at.size(), 4u);
  // Four objects stand a quarter turn apart at radius 80 round (100, -50). The second, for
  // example, is at (100, -50 + 80) = (100, 30). The sine and cosine of these angles are not exact
  // in floats, hence the small tolerance below.
  const Point2 expected[] = {{180.0f, -50.0f}, {100.0f, 30.0f}, {20.0f, -50.0f}, {100.0f, -130.0f}};
  for (size_t i = 0; i < 4; ++i) {
    EXPECT_NEAR(at[i].x, expected[i].x, 1e-3f) << i;
    EXPECT_NEAR(at[i].y, expected[i].y, 1e-3f) << i;
  }
}

TEST_F(SpawnPatternsTest, CornerSpawnsGoToTheFourCornersInTurn) {
  SpawnObjectsAtCorners(kSpawnSeeker);
  SpawnObjectAtCorner(kSpawnDivider, 2);
  std::vector<Point2> at;
  world().list(ListId::kActors).ForEach<GameObject>([&](GameObject& o) {
    at.push_back(o.position);
  });
  // The list runs oldest first, so entries 0 to 3 are the seekers in corner order and entry 4 is
  // the divider placed at corner 2. The last two checks compare it with the seeker already there.
  ASSERT_EQ(at.size(), 5u);
  for (int32_t corner = 0; corner < 4; ++corner) {
    Point2 expected;
    ArenaCornerPoint(&expected, corner);
    EXPECT_EQ(at[corner].x, expected.x);
    EXPECT_EQ(at[corner].y, expected.y);
  }
  EXPECT_EQ(at[4].x, at[2].x);
  EXPECT_EQ(at[4].y, at[2].y);
}

TEST_F(SpawnPatternsTest, TheHostileCountIncludesTheDeadNotYetPurged) {
  MakeShip({0.0f, 0.0f});
  // The ship is an actor as well, but it does not count as hostile.
  EXPECT_EQ(CountLiveEnemies(), 0);
  auto* seeker = world().Make<Seeker>(Point2{200.0f, 0.0f});
  world().Make<Divider>(Point2{-200.0f, 0.0f});
  seeker->SetDead();
  // The marked seeker still counts beside the divider, giving 2. Only the purge brings the count
  // down to 1.
  EXPECT_EQ(CountLiveEnemies(), 2);
  world().PurgeDeadObjects();
  EXPECT_EQ(CountLiveEnemies(), 1);
}

TEST_F(SpawnPatternsTest, TheDirectorSpawnsAwayFromTheShipWhenItsCountdownRunsOut) {
  MakeShip({0.0f, 0.0f});
  ResetSpawnDirector();
  int32_t frames = 0;
  // The frame limit ends the loop if the director never spawns anything, so a fault shows up as a
  // failed check and not as a hang.
  while (world().liveEnemyCount == 0 && frames < 1000) {
    UpdateSpawnDirector();
    ++frames;
  }
  EXPECT_THAT(ActorTypes(), ElementsAre(kTypePlayerShip, kTypeJitterSeeker));
  // An empty arena hurries the first countdown.
  EXPECT_NEAR(frames / 60.0f, GetSpawnTuning().director.hurryDelay, 2.0f / 60.0f);
  EXPECT_THAT(Recorded().cues, ElementsAre(13));
}

}  // namespace
}  // namespace starvane::testing
