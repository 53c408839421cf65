// The spawner's countdown, pause and quiet-arena cut, its intervals, waves, rings and
// assaults, and the placement routines, with the rolls supplied by the test.
#include <gmock/gmock.h>

#include <cmath>

#include "game/second_mode/game_events.h"
#include "game/second_mode/gravity_well.h"
#include "game/second_mode/spawn_placement.h"
#include "game/second_mode/spawner.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAreArray;

// The rolls a test hands out, repeating the last once they run out; and how many were
// taken.
std::vector<float> g_rolls;
// Goes on counting past the end of g_rolls, so it serves both as the index of the next roll and as
// the tally a test reads.
size_t g_taken = 0;

// Needs at least one roll in the list: with none, size() - 1 wraps round and at() throws.
float ScriptedRoll() {
  const float roll = g_rolls.at(std::min(g_taken, g_rolls.size() - 1));
  ++g_taken;
  return roll;
}

class SpawnerTest : public CraftTest {
 protected:
  // Leaves every test with a list that is not empty, so a roll it did not script reads 0.99
  // instead of throwing.
  void SetUp() override {
    CraftTest::SetUp();
    SetSpawnRollSource(&ScriptedRoll);
    Rolls({0.99f});
    SpawnPause = 0;
    ResetEntitySpawner();
  }
  // The roll source is set for the whole process, so it is taken away again before the next test.
  void TearDown() override {
    SetSpawnRollSource(nullptr);
    CraftTest::TearDown();
  }
  // Restarts the tally too, so g_taken counts from the latest call.
  static void Rolls(std::vector<float> rolls) {
    g_rolls = std::move(rolls);
    g_taken = 0;
  }
  // One spawner action right now: the countdown runs out in this update.
  static void Act() {
    // The update takes the frame step off first and acts only below zero, so 0.0 goes to -0.0625
    // and acts at once.
    GetSpawnerState().countdown = 0.0f;
    UpdateEntitySpawner();
  }
  static int32_t Enemies() { return GetEntityLists().enemyCount; }
  static const SpawnerTuning& Tuning() { return GetSecondModeTuning().enemies.spawner; }
};

// Keeps the order of the main list. The ring test indexes the result, so it relies on new enemies
// joining at the tail.
std::vector<Point2> EnemyPositions() {
  std::vector<Point2> at;
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if (e->flags & FlagEnemy) {
      at.push_back(e->position);
    }
  }
  return at;
}

// Compares exactly, so it suits coordinates that are assigned; those that come through a sine or
// cosine need a tolerance.
MATCHER_P2(IsPoint, x, y, "") {
  return arg.x == x && arg.y == y;
}

TEST_F(SpawnerTest, AQuietArenaCutsTheFirstDelayToOneSecond) {
  int32_t updates = 0;
  // The bound of 100 ends the loop with a failure, not a hang, if the spawner never acts.
  while (Enemies() == 0 && updates < 100) {
    UpdateEntitySpawner();
    ++updates;
    if (updates == 1) {
      EXPECT_EQ(GetSpawnerState().countdown, 1.0f - kTestFrameStep);
    }
  }
  // 1.0 / 0.0625 updates reach 0.0 exactly; the action needs the next one.
  EXPECT_EQ(updates, 17);
}

// The first update turns SpawnPause from 1 to 2 and replaces the 0.5 left with the full delay. The
// delay of 3.0 is 48 steps of 0.0625, so the 48th update lands on 0.0 and clears the pause without
// spawning, and the 49th spawns.
TEST_F(SpawnerTest, ALostLifeRestartsTheFullDelayAndZeroExactlyOnlyEndsThePause) {
  GetSpawnerState().countdown = 0.5f;
  SpawnPause = 1;
  UpdateEntitySpawner();
  EXPECT_EQ(SpawnPause, 2);
  EXPECT_EQ(GetSpawnerState().countdown, Tuning().firstSpawnDelay - kTestFrameStep)
      << "not cut in an empty arena";
  for (int32_t i = 1; i < 48; ++i) {
    UpdateEntitySpawner();
  }
  EXPECT_EQ(GetSpawnerState().countdown, 0.0f);
  EXPECT_EQ(SpawnPause, 0);
  EXPECT_EQ(Enemies(), 0);
  UpdateEntitySpawner();
  EXPECT_EQ(Enemies(), 1);
}

TEST_F(SpawnerTest, TheTrickleIntervalComesFromTheDifficultyBeforeItsStep) {
  struct Case {
    float before;
    float interval;  // base 2 - before x rate 0.0625, the start value, or the floor
  };
  for (const Case& c : {Case{0.0f, 1.5f}, Case{20.0f, 0.75f}, Case{40.0f, 0.25f}}) {
    GetSpawnerState().difficulty = c.before;
    Act();
    EXPECT_EQ(GetSpawnerState().difficulty, c.before + 1.0f);
    EXPECT_EQ(GetSpawnerState().countdown, c.interval) << "difficulty " << c.before;
  }
}

TEST_F(SpawnerTest, PastTheUpgradeDifficultyTheCraftsWeaponIsUpgraded) {
  GetSpawnerState().countdown = 5.0f;
  GetSpawnerState().difficulty = Tuning().upgradeDifficulty;
  UpdateEntitySpawner();
  EXPECT_EQ(craft->weaponUpgraded, 0);
  // The next float above the limit shows that the comparison is strict: the limit itself does not
  // upgrade.
  GetSpawnerState().difficulty = std::nextafter(Tuning().upgradeDifficulty, 1e9f);
  UpdateEntitySpawner();
  EXPECT_EQ(craft->weaponUpgraded, 1);
}

// Nothing removes the enemies between waves, so the count grows by four each time. The tenth wave
// returns the phase to 0, and its pause is the usual corner interval times one more factor.
TEST_F(SpawnerTest, TenCornerWavesSpawnFourEachThenTheLongerPause) {
  SpawnerState& s = GetSpawnerState();
  s.phase = 1;
  s.waveKind = KindChaser;
  s.waveCount = 10;
  for (int32_t wave = 1; wave <= 10; ++wave) {
    Act();
    EXPECT_EQ(Enemies(), 4 * wave);
    if (wave < 10) {
      EXPECT_EQ(s.phase, 1);
      EXPECT_EQ(s.countdown, 1.5f * Tuning().cornerIntervalScale);
    }
  }
  EXPECT_EQ(s.phase, 0);
  EXPECT_EQ(s.countdown, 1.5f * Tuning().cornerIntervalScale * Tuning().cornerWavesEndScale);
}

// Each set is 12 enemies: 12, 24, then 36. The last set and the wells come from one action, so no
// countdown lies between them, and the enemy count includes the wells.
TEST_F(SpawnerTest, AnAssaultOfThreeSpawnsThirtySixThenFourWellsInTheThirdSetsFrame) {
  SpawnerState& s = GetSpawnerState();
  s.phase = 3;
  s.waveCount = 3;
  Act();
  Act();
  EXPECT_EQ(Enemies(), 24);
  EXPECT_EQ(s.phase, 3);
  Act();
  EXPECT_EQ(Enemies(), 36 + 4);
  int32_t wells = 0;
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    wells += (e->flags & FlagWell) != 0;
  }
  EXPECT_EQ(wells, 4);
  EXPECT_EQ(s.phase, 0);
  EXPECT_EQ(s.countdown, 1.5f * Tuning().waveEndScale);
}

// The second case fails on the craft's position, 70. The third stands inside at 50, but its
// velocity carries the predicted point out, so the phase stays 0.
TEST_F(SpawnerTest, ARingWaveStartsOnlyWithTheCraftAndItsPredictionInTheZone) {
  // 0.2: a near Chaser, no late corner, then the ring's share of the phase roll and
  // kind 1 with count 7.
  struct Case {
    Point2 position, velocity;
    int32_t phase;
  };
  for (const Case& c : {Case{{0.0f, 0.0f}, {0.0f, 0.0f}, 2}, Case{{70.0f, 0.0f}, {0.0f, 0.0f}, 0},
                        Case{{50.0f, 0.0f}, {10.0f, 0.0f}, 0}}) {
    Rolls({0.2f});
    SpawnerState& s = GetSpawnerState();
    // s refers to the live state, so this wipes what the previous case left and sets only the
    // difficulty.
    s = SpawnerState{.difficulty = 10.0f};
    craft->position = c.position;
    craft->velocity = c.velocity;
    Act();
    EXPECT_EQ(s.phase, c.phase) << c.position.x;
    if (c.phase == 2) {
      EXPECT_EQ(s.countdown, 1.0f);
      EXPECT_EQ(s.waveKind, KindDodger);
      EXPECT_EQ(s.waveCount, 7);
    }
  }
}

// The four points lie at (100, 30), (80, 50), (60, 30) and (80, 10). A coordinate past the limit
// is replaced by a set value, 95 or 45, which itself lies beyond the limit. A count of zero or
// less spawns nothing.
TEST_F(SpawnerTest, RingPointsBeyondACornerTakeTheClampValues) {
  craft->position = {80.0f, 30.0f};
  SpawnRing(KindChaser, 4, 20.0f);
  SpawnRing(KindChaser, 0, 20.0f);
  SpawnRing(KindChaser, -3, 20.0f);
  const std::vector<Point2> at = EnemyPositions();
  ASSERT_EQ(at.size(), 4u);
  EXPECT_THAT(at[0], IsPoint(95.0f, 30.0f));  // x 100 beyond 90
  EXPECT_NEAR(at[1].x, 80.0f, 1e-5f);
  EXPECT_EQ(at[1].y, 45.0f);  // y 50 beyond 40
  EXPECT_NEAR(at[2].x, 60.0f, 1e-5f);
  EXPECT_NEAR(at[3].y, 10.0f, 1e-5f);
}

// Each try takes two rolls, x then y, so 32 tries take 64 and the last uses rolls 62 and 63,
// giving x 48.4375. No point of the arena is 1000 away, so every try fails and the last one
// stands.
TEST_F(SpawnerTest, PickSpawnPositionKeepsTheLastOfThirtyTwoOrTheFirstWithoutCraft) {
  std::vector<float> rolls;
  for (int32_t i = 0; i < 64; ++i) {
    rolls.push_back(0.5f + static_cast<float>(i) / 256.0f);  // all near the craft
  }
  Rolls(rolls);
  Point2 out;
  PickSpawnPosition(&out, 1000.0f);
  EXPECT_EQ(g_taken, 64u);
  EXPECT_EQ(out.x, rolls[62] * 200.0f - 100.0f);
  EXPECT_EQ(out.y, rolls[63] * 100.0f - 50.0f);
  Rolls({0.0f, 0.0f});
  PickSpawnPosition(&out, Tuning().spawnDistanceFar);
  EXPECT_EQ(g_taken, 2u) << "far enough at once";
  GetEntityLists().craft = nullptr;
  Rolls(rolls);
  PickSpawnPosition(&out, 1000.0f);
  EXPECT_EQ(g_taken, 2u);
  EXPECT_EQ(out.x, rolls[0] * 200.0f - 100.0f);
  // Put back before the fixture's teardown runs.
  GetEntityLists().craft = craft;
}

TEST_F(SpawnerTest, CornersGoRoundInTurnAndAnyOtherIndexIsTheCentre) {
  const std::vector<std::pair<int32_t, Point2>> cases = {
      {0, {-90.0f, -40.0f}}, {1, {90.0f, -40.0f}}, {2, {90.0f, 40.0f}},
      {3, {-90.0f, 40.0f}},  {4, {0.0f, 0.0f}},    {-1, {0.0f, 0.0f}}};
  for (const auto& [corner, expected] : cases) {
    // Starts away from the centre, so a point left unwritten cannot pass for (0, 0).
    Point2 out{7.0f, 7.0f};
    EXPECT_THAT(*CornerSpawnPosition(&out, corner), IsPoint(expected.x, expected.y)) << corner;
  }
}

// Kinds 0 to 3 raise events 21 to 24 in that order; -1 and 4 add neither an event nor an enemy.
// The well's spin is a full turn times the fixture's roll of 0.99.
TEST_F(SpawnerTest, EachKindMaterialisesWithItsEventAndOtherKindsMakeNothing) {
  const Point2 at{5.0f, 6.0f};
  SoundCalls().clear();
  for (int32_t kind : {-1, 0, 1, 2, 3, 4}) {
    SpawnEntityOfKind(kind, &at);
  }
  EXPECT_THAT(SoundCalls(), ElementsAreArray(EventCalls({21, 22, 23, 24})));
  EXPECT_EQ(Enemies(), 4);
  std::vector<uint32_t> flags;
  GravityWell* well = nullptr;
  for (Entity* e = GetEntityLists().main.head; e != nullptr; e = e->next) {
    if (e->flags & FlagEnemy) {
      flags.push_back(e->flags);
      EXPECT_THAT(e->position, IsPoint(at.x, at.y));
      EXPECT_EQ(e->materialise, 0.0f);
      // Only a GravityWell replaces the pointer; any other enemy leaves it as it was.
      well = dynamic_cast<GravityWell*>(e) != nullptr ? static_cast<GravityWell*>(e) : well;
    }
  }
  EXPECT_EQ(flags, (std::vector<uint32_t>{0x14, 0x14, 0x14, 0x34}));
  ASSERT_NE(well, nullptr);
  EXPECT_EQ(well->mass, 3);
  EXPECT_EQ(well->radius, 3.0f * 2.0f + 4.0f);
  EXPECT_FLOAT_EQ(well->spin, 6.2831853f * 0.99f);
  EXPECT_EQ(well->spareFlag, 0);
}

}  // namespace
}  // namespace starvane::testing
