/*
 * Follows the craft through its shield, a lost life, the respawn and the last life. Most tests set
 * the lives, shield or countdown directly, then call OnCollide or Update and check what died, what
 * sounded and how many shards appeared. A touch with lives left starts a countdown that later
 * Update calls must run down before the craft is drawn again. The shard totals are exact sums of
 * bursts, so a change to any burst size shows up here.
 */
#include <gtest/gtest.h>

#include "game/core/game_flow_state.h"
#include "game/display/display_mode.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/craft_fixture.h"

namespace starvane::testing {
namespace {

bool IsDead(const Entity* e) {
  return (e->flags & FlagDead) != 0;
}

TEST_F(CraftTest, TheShapeIsHiddenInTheWaitAndTheShieldBlinksInItsLastSecond) {
  // The blink is counted in frames, n being the shield seconds times the refresh rate, so the
  // cases hold only at 60: 0.62 gives 37.
  ASSERT_EQ(GetDisplayMode().refreshRate, 60);
  struct Case {
    float respawn;
    float shield;
    int32_t count;
  };
  const Case cases[] = {
      {0.5f, 1.5f, 0},    // waiting: nothing, whatever the shield
      {0.0f, 0.0f, 16},   // the outline
      {0.0f, 1.5f, 40},   // the outline and the circle
      {0.0f, 0.5f, 40},   // n = 30: shown
      {0.0f, 0.62f, 16},  // n = 37: hidden
  };
  for (const Case& c : cases) {
    craft->respawnCountdown = c.respawn;
    craft->shield = c.shield;
    // A bogus non-null pointer, never read through, so that null afterwards proves GetShape wrote
    // it.
    const Point2* points = reinterpret_cast<const Point2*>(1);
    EXPECT_EQ(craft->GetShape(&points), c.count) << c.respawn << " " << c.shield;
    EXPECT_EQ(points == nullptr, c.count == 0);
  }
  craft->respawnCountdown = 0.0f;
  craft->shield = 1.5f;
  const Point2* points = nullptr;
  craft->GetShape(&points);
  // A closed outline along +x from the nose (a, 0), then the circle from (R, 0).
  EXPECT_EQ(points[0].x, 8.0f);
  EXPECT_EQ(points[0].y, 0.0f);
  EXPECT_EQ(points[1].x, -4.0f);
  EXPECT_EQ(points[1].y, 5.0f);
  // The outline is 16 points with the first repeated last, and the circle adds 24 from index 16,
  // which makes the 40 counted above.
  EXPECT_EQ(points[15].x, points[0].x);
  EXPECT_EQ(points[15].y, points[0].y);
  EXPECT_EQ(points[16].x, 10.0f);
  EXPECT_EQ(points[16].y, 0.0f);
  EXPECT_NEAR(points[39].x, 10.0f, 1e-5f) << "the circle closes";
  EXPECT_NEAR(points[39].y, 0.0f, 1e-5f);
}

TEST_F(CraftTest, TheShieldWarnsOnTheFirstShownFrameOfEachBlinkOnly) {
  ASSERT_EQ(GetDisplayMode().refreshRate, 60);
  struct Case {
    float shieldAfterStep;
    bool warns;
  };
  // The count falls, so 5 is the last hidden frame and 4 the first shown one; 14 is the same point
  // one blink of ten frames earlier.
  const Case cases[] = {
      {0.075f, true},    // n = 4
      {0.2417f, true},   // n = 14
      {0.0917f, false},  // n = 5
      {1.0f, false},     // shown, but not below 1
      {1.075f, false},   // n = 64, above 1
      {-0.01f, false},   // run out
  };
  for (const Case& c : cases) {
    // Update takes a frame step off the shield before testing it, so the step is added here to
    // arrive at the case's value.
    craft->shield = c.shieldAfterStep + kTestFrameStep;
    SoundCalls().clear();
    craft->Update();
    // The whole log must be the single warning, so an extra sound also counts as a mismatch.
    EXPECT_EQ(SoundCalls() == EventCalls({10}), c.warns) << c.shieldAfterStep;
  }
}

TEST_F(CraftTest, AShieldedCraftKillsEachToucherForNothing) {
  craft->shield = 1.5f;
  auto* a = Add(new TestEntity("A", FlagEnemy));
  auto* b = Add(new TestEntity("B", FlagEnemy));
  craft->OnCollide(a);
  // A second touch in the same frame shows that the first one did not use up the shield.
  craft->OnCollide(b);
  EXPECT_TRUE(IsDead(a));
  EXPECT_TRUE(IsDead(b));
  EXPECT_EQ(craft->lives, Craft::kStartLives);
  EXPECT_EQ(craft->score, 0);
  EXPECT_EQ(SoundCalls(), EventCalls({12, 12}));
  EXPECT_EQ(Count(GetEntityLists().shards), 2u * 45u);
}

TEST_F(CraftTest, DestroyAllEnemiesKillsMaterialisingEnemiesAndWellsButNotTheSpared) {
  auto* active = Add(new TestEntity("A", FlagEnemy));
  auto* appearing = Add(new TestEntity("M", FlagEnemy | FlagMaterialising));
  auto* well = Add(new TestEntity("W", FlagEnemy | FlagWell));
  auto* spared = Add(new TestEntity("S", FlagEnemy));
  auto* shot = Add(new TestEntity("T", FlagShot));
  // The spared enemy is picked out by pointer; its flags are the same as those of the one that
  // dies.
  DestroyAllEnemies(spared);
  EXPECT_TRUE(IsDead(active));
  EXPECT_TRUE(IsDead(appearing));
  EXPECT_TRUE(IsDead(well));
  EXPECT_FALSE(IsDead(spared));
  EXPECT_FALSE(IsDead(shot));
  EXPECT_FALSE(IsDead(craft));
  EXPECT_TRUE(SoundCalls().empty());
}

TEST_F(CraftTest, ATouchWithLivesLeftClearsTheArenaAndRespawnsAtTheCentreShielded) {
  craft->lives = 2;
  craft->position = {30.0f, 20.0f};
  craft->velocity = {1.0f, 1.0f};
  craft->engineSoundOn = 1;
  craft->bombLatch = 1;
  auto* enemy = Add(new TestEntity("A", FlagEnemy));
  // Still materialising, so it shows that the clearing after a touch reaches enemies that are not
  // yet active.
  auto* other = Add(new TestEntity("B", FlagEnemy | FlagMaterialising));
  auto* shot = Add(new TestEntity("T", FlagShot));
  craft->OnCollide(enemy);
  EXPECT_EQ(craft->lives, 1);
  EXPECT_EQ(craft->respawnCountdown, 1.0f);
  EXPECT_EQ(SpawnPause, 1);
  EXPECT_TRUE(IsDead(enemy));
  EXPECT_TRUE(IsDead(other));
  EXPECT_FALSE(IsDead(shot));
  EXPECT_EQ(craft->score, 0);
  EXPECT_EQ(SoundCalls(), EventCalls({14}));
  // Two enemies at 45 and seven bursts of 75 make 615; the surviving shot adds nothing.
  EXPECT_EQ(Count(GetEntityLists().shards), 2u * 45u + 7u * 75u);

  SoundCalls().clear();
  // The touch set a countdown of one second, and this is the number of steps that uses it up. The
  // shape stays hidden until the last of them, when outline and shield circle appear together as
  // 40 points.
  const int frames = static_cast<int>(1.0f / kTestFrameStep);
  for (int frame = 1; frame <= frames; ++frame) {
    craft->Update();
    EXPECT_EQ(craft->position.x, 0.0f);
    EXPECT_EQ(craft->position.y, 0.0f);
    EXPECT_EQ(craft->velocity.x, 0.0f);
    EXPECT_EQ(craft->velocity.y, 0.0f);
    const Point2* points = nullptr;
    EXPECT_EQ(craft->GetShape(&points), frame < frames ? 0 : 40) << frame;
  }
  EXPECT_EQ(SoundCalls(), EventCalls({3, 11})) << "engine off once, then the respawn";
  // Still the full value, so the frame that respawns the craft does not also take a step off its
  // new shield.
  EXPECT_EQ(craft->shield, TestTuning().craft.respawnShield);
  EXPECT_EQ(craft->bombLatch, 0);
}

TEST_F(CraftTest, TheLastLifeClearsEverythingAndBeginsTheGameOver) {
  GameFlowState& flow = GetGameFlowState();
  flow.gameState = GameState::Playing;
  flow.gameOverTimer = 0.0f;
  flow.endReason = EndReason{};
  // Starts at 1 so that the 0 checked at the end shows the loss reached the game flow and not just
  // the craft.
  flow.lives = 1;
  craft->lives = 1;
  auto* enemy = Add(new TestEntity("A", FlagEnemy));
  auto* appearing = Add(new TestEntity("M", FlagEnemy | FlagMaterialising));
  auto* shot = Add(new TestEntity("T", FlagShot));
  craft->OnCollide(enemy);
  EXPECT_EQ(craft->lives, 0);
  EXPECT_TRUE(IsDead(craft));
  EXPECT_TRUE(IsDead(enemy));
  EXPECT_TRUE(IsDead(appearing));
  EXPECT_TRUE(IsDead(shot));
  // The total is 6135. There are three bursts of 45 here, against two when a life remained and the
  // shot survived.
  EXPECT_EQ(Count(GetEntityLists().shards), 10u * (450u + 150u) + 3u * 45u);
  std::vector<std::string> expected = EventCalls({13});
  // Appended by hand because this cue does not come from event 13; it must follow that event's own
  // sounds.
  expected.push_back("primary cue 36");
  EXPECT_EQ(SoundCalls(), expected);
  EXPECT_EQ(flow.lives, 0);
  EXPECT_EQ(flow.endReason, EndReason::OutOfLives) << "the game over has begun";
}

}  // namespace
}  // namespace starvane::testing
