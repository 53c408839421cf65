// Adding entities to the list their flags choose, unlinking the dead in a pass with the
// tail kept right, and the world's start and clearing.
#include <gmock/gmock.h>

#include "game/display/display_mode.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/game_world.h"
#include "game/second_mode/spawner.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using EntityListsTest = SecondModeTest;

// The shard flag is tested first, then the shot flag, and what has neither goes to the main list.
// The enemy flag adds to enemyCount only there, so of the three entities carrying it just "enemy"
// counts, although it is still materialising. Adding null changes nothing.
TEST_F(EntityListsTest, FlagsChooseTheListShardBeforeShotAndOnlyMainListEnemiesCount) {
  EntityLists& lists = GetEntityLists();
  Add(new TestEntity("shard-shot", FlagShard | FlagShot));
  Add(new TestEntity("enemy-shot", FlagEnemy | FlagShot));
  Add(new TestEntity("shard-enemy", FlagShard | FlagEnemy));
  Add(new TestEntity("enemy", FlagEnemy | FlagMaterialising));
  Add(new TestEntity("plain", 0));
  AddEntity(nullptr);
  EXPECT_THAT(Names(lists.shards), ElementsAre("shard-shot", "shard-enemy"));
  EXPECT_THAT(Names(lists.shots), ElementsAre("enemy-shot"));
  EXPECT_THAT(Names(lists.main), ElementsAre("enemy", "plain"));
  EXPECT_EQ(lists.enemyCount, 1);
}

TEST_F(EntityListsTest, APassUnlinksTheDeadWhereverTheyStandAndKeepsTheTail) {
  struct Case {
    std::vector<bool> dead;
    std::vector<std::string> left;
  };
  // Removal at the head, in the middle, at the tail and of the whole list. The last two cases take
  // away the entity whose next link the tail points to, so the pass has to move the tail back.
  const std::vector<Case> cases = {
      {{true, false, false}, {"1", "2"}},
      {{false, true, false}, {"0", "2"}},
      {{false, false, true}, {"0", "1"}},
      {{true, true, true}, {}},
  };
  EntityLists& lists = GetEntityLists();
  for (const Case& c : cases) {
    ClearEntityLists(lists);
    for (size_t i = 0; i < c.dead.size(); ++i) {
      // Entities are added already dead and still count as enemies, which makes the count 3 before
      // the pass. It falls as the pass unlinks them.
      Add(new TestEntity(std::to_string(i), FlagEnemy | (c.dead[i] ? uint32_t{FlagDead} : 0u)));
    }
    EXPECT_EQ(lists.enemyCount, 3);
    UpdateEntityList(lists, lists.main);
    EXPECT_EQ(Names(lists.main), c.left);
    EXPECT_EQ(lists.enemyCount, static_cast<int32_t>(c.left.size()));
    // Appending after the pass lands at the end.
    Add(new TestEntity("new", 0));
    EXPECT_EQ(Names(lists.main).back(), "new");
  }
}

// A pass follows the links as they stand when it gets to them, not a snapshot of the list. The
// child is appended behind the victim and is still updated in this pass.
TEST_F(EntityListsTest, EntitiesAppendedDuringAPassAreReachedByIt) {
  EntityLists& lists = GetEntityLists();
  auto* spawner = Add(new TestEntity("spawner", 0));
  spawner->onUpdate = [](TestEntity& self) {
    Add(new TestEntity("child", 0));
    // Without this the spawner would add another child in every later pass.
    self.onUpdate = nullptr;
  };
  auto* killer = Add(new TestEntity("killer", 0));
  auto* victim = Add(new TestEntity("victim", FlagEnemy));
  // KillEntity leaves the victim in the list and the pass destroys it on arrival, before its
  // update, so the log has no "update victim". The captured pointer dangles from then on.
  killer->onUpdate = [victim](TestEntity&) { KillEntity(victim); };
  UpdateEntityList(lists, lists.main);
  // The victim, killed by an entity ahead of it, goes in the same pass.
  EXPECT_THAT(EntityLog(),
              ElementsAre("update spawner", "update killer", "destroy victim", "update child"));
  EXPECT_THAT(Names(lists.main), ElementsAre("spawner", "killer", "child"));
  EXPECT_EQ(lists.enemyCount, 0);
}

// Lists are destroyed in the order shards, shots, main, whatever the flags say about being dead.
// The craft stands in the main list as well as in lists.craft, so it is deleted through the list
// and the separate pointer must be reset.
TEST_F(EntityListsTest, ClearingDestroysEverythingAndPointsEachTailAtItsHead) {
  EntityLists& lists = GetEntityLists();
  ClearEntityLists(lists);  // empty lists: only the craft and count are reset
  Add(new TestEntity("a", FlagShard));
  Add(new TestEntity("b", FlagShot | FlagDead));
  Add(new TestEntity("c", FlagEnemy));
  auto* craft = new TestCraft;
  lists.craft = craft;
  AddEntity(craft);
  ClearEntityLists(lists);
  EXPECT_THAT(EntityLog(), ElementsAre("destroy a", "destroy b", "destroy c"));
  for (const EntityList* list : {&lists.shards, &lists.shots, &lists.main}) {
    EXPECT_EQ(list->head, nullptr);
    EXPECT_EQ(list->tail, &list->head);
  }
  EXPECT_EQ(lists.craft, nullptr);
  EXPECT_EQ(lists.enemyCount, 0);
}

TEST_F(EntityListsTest, StartingAGameLeavesOnlyAFreshCraftAndItsEngineIsSilencedOnDestroy) {
  EntityLists& lists = GetEntityLists();
  StartGameWorld();
  Craft* old = lists.craft;
  // With the engine marked as sounding, destroying this craft has to set variable 12 to 0. The
  // values set below are leftovers that the second start must replace.
  old->engineSoundOn = 1;
  old->lives = 1;
  Add(new TestEntity("leftover", FlagEnemy));
  Add(new TestEntity("debris", FlagShard));
  HudScore = 1234;
  SpawnPause = 2;
  GetSpawnerState().phase = 3;
  SoundCalls().clear();

  StartGameWorld();
  // The order matters: the old craft goes silent before the start cue plays, so the old world is
  // torn down first.
  EXPECT_THAT(SoundCalls(), ElementsAre("var 12 = 0", "cue 38"));
  ASSERT_NE(lists.craft, nullptr);
  // Head and craft being the same entity, with no next, shows that the leftover enemy is gone.
  EXPECT_EQ(lists.main.head, lists.craft);
  EXPECT_EQ(lists.main.head->next, nullptr);
  EXPECT_EQ(lists.shards.head, nullptr);
  EXPECT_EQ(lists.enemyCount, 0);
  const Craft& craft = *lists.craft;
  EXPECT_EQ(craft.flags, FlagCraft);
  EXPECT_EQ(craft.position.x, 0.0f);
  EXPECT_EQ(craft.lives, 3);
  EXPECT_EQ(craft.bombs, 3);
  EXPECT_EQ(craft.score, 0);
  EXPECT_EQ(craft.engineSoundOn, 0);
  EXPECT_EQ(craft.nextBombScore, 25000);
  EXPECT_EQ(craft.nextLifeScore, 20000);
  EXPECT_EQ(craft.nextPowerUpScore, 2500);
  EXPECT_EQ(SpawnPause, 0);
  EXPECT_EQ(GetSpawnerState().phase, 0);
  EXPECT_EQ(GetSpawnerState().countdown, 3.0f);
  // The display's widescreen flag picks the alternate draw scale.
  EXPECT_EQ(WorldDrawScale, GetDisplayMode().wideScreen ? 1.0f : 0.5f);

  // The HUD copies read 0 until the first world step.
  EXPECT_EQ(HudLives, 0);
  // Starting a game zeroes the HUD copies without reading the new craft. UpdateGameWorld does the
  // copying, so the craft's 3 lives and 3 bombs show one step later.
  EXPECT_EQ(HudScore, 0);
  UpdateGameWorld();
  EXPECT_EQ(HudLives, 3);
  EXPECT_EQ(HudBombs, 3);
}

// Clearing leaves the HUD copies alone, so lives still read 3 straight afterwards. The next step
// finds no craft and writes 0 to the lives, but keeps the last score and bombs for display.
TEST_F(EntityListsTest, AfterClearingTheScoreStaysAndLivesReadZeroFromTheNextStep) {
  StartGameWorld();
  GetEntityLists().craft->score = 500;
  UpdateGameWorld();
  Add(new TestEntity("debris", FlagShard));
  GetSpawnerState().difficulty = 7.0f;
  ClearGameWorld();
  EXPECT_EQ(GetEntityLists().craft, nullptr);
  EXPECT_EQ(GetSpawnerState().difficulty, 0.0f);
  EXPECT_EQ(HudLives, 3);
  UpdateGameWorld();
  EXPECT_EQ(HudLives, 0);
  EXPECT_EQ(HudScore, 500);
  EXPECT_EQ(HudBombs, 3);
}

// The step must not return early when lists.craft is null, or debris would freeze once the craft
// is gone.
TEST_F(EntityListsTest, WithoutACraftTheListsAreStillStepped) {
  Add(new TestEntity("debris", FlagShard));
  UpdateGameWorld();
  EXPECT_THAT(EntityLog(), ElementsAre("update debris"));
  EXPECT_EQ(HudLives, 0);
}

}  // namespace
}  // namespace starvane::testing
