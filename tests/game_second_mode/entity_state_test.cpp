// The second mode's share of the frame-state hash: a change anywhere in what decides the
// game's course changes it.
#include <functional>
#include <string>
#include <vector>

#include "game/second_mode/entity_state.h"
#include "game/second_mode/game_world.h"
#include "game/second_mode/spawner.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using EntityStateTest = SecondModeTest;

// Starts from a new StateDigest on each call, so two calls on an unchanged world agree and nothing
// accumulates between them.
uint64_t Digest() {
  StateDigest digest;
  AddSecondModeState(digest);
  return digest.value();
}

// Each case rebuilds the same small world with one entity of each sort, takes a baseline and makes
// a single change. A failure therefore names the one field that the digest misses.
TEST_F(EntityStateTest, EveryPartOfTheWorldMovesTheDigest) {
  struct Case {
    std::string what;
    std::function<void(TestEntity& shard, TestEntity& shot, TestEntity& enemy, Craft& craft)>
        change;
  };
  const std::vector<Case> cases = {
      {"a shard's colour", [](auto& shard, auto&, auto&, auto&) { shard.colour.g += 0.25f; }},
      {"a shot's velocity", [](auto&, auto& shot, auto&, auto&) { shot.velocity.x += 1.0f; }},
      {"an enemy's angle", [](auto&, auto&, auto& enemy, auto&) { enemy.angle += 0.5f; }},
      {"an enemy's materialising",
       [](auto&, auto&, auto& enemy, auto&) { enemy.materialise = 0.5f; }},
      {"an enemy's flags", [](auto&, auto&, auto& enemy, auto&) { enemy.flags |= FlagDead; }},
      {"the craft's shield", [](auto&, auto&, auto&, auto& craft) { craft.shield = 1.0f; }},
      {"the craft's weapon", [](auto&, auto&, auto&, auto& craft) { craft.weaponKind = 2; }},
      {"the spawner's countdown",
       [](auto&, auto&, auto&, auto&) { GetSpawnerState().countdown += 1.0f; }},
      {"the spawner's pause", [](auto&, auto&, auto&, auto&) { SpawnPause = 2; }},
      {"the displayed score", [](auto&, auto&, auto&, auto&) { HudScore += 50; }},
  };
  // These are globals that some cases overwrite, so they are saved here and put back for whatever
  // test runs next.
  const SpawnerState spawner = GetSpawnerState();
  const int32_t spawnPause = SpawnPause;
  const int32_t hudScore = HudScore;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ResetSecondModeWorld();
    auto* craft = Add(new TestCraft);
    GetEntityLists().craft = craft;
    auto* shard = Add(new TestEntity("shard", FlagShard));
    auto* shot = Add(new TestEntity("shot", FlagShot, {4.0f, 0.0f}));
    auto* enemy = Add(new TestEntity("enemy", FlagEnemy, {-30.0f, 8.0f}));
    // Taken after the rebuild in every case, so a global altered by an earlier case is part of
    // both digests and cannot cause the difference.
    const uint64_t before = Digest();
    EXPECT_EQ(Digest(), before) << "reading changes nothing";
    c.change(*shard, *shot, *enemy, *craft);
    EXPECT_NE(Digest(), before);
  }
  // The reset comes before the restoring, so that nothing it writes can replace the saved values.
  ResetSecondModeWorld();
  GetSpawnerState() = spawner;
  SpawnPause = spawnPause;
  HudScore = hudScore;
}

}  // namespace
}  // namespace starvane::testing
