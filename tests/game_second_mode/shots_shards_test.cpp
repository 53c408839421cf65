// Debris and bursts, the shard's cooling and death, shots at the wall, homing, the
// zero-length directions and the shard cap.
#include <gmock/gmock.h>

#include <cmath>
#include <functional>
#include <thread>

#include "console/crt/rand.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/shots.h"
#include "game/second_mode/world_state.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using ShotsShardsTest = SecondModeTest;

float Speed(const Entity& e) {
  return std::sqrt(e.velocity.x * e.velocity.x + e.velocity.y * e.velocity.y);
}

std::vector<Shard*> Shards() {
  std::vector<Shard*> shards;
  for (Entity* e = GetEntityLists().shards.head; e != nullptr; e = e->next) {
    shards.push_back(static_cast<Shard*>(e));
  }
  return shards;
}

TEST_F(ShotsShardsTest, DebrisIsThreeRingsOfOneColourWithinTheirSpeedBounds) {
  const int32_t n = 40;
  const float s = 4.0f;  // ring step 0.5: ring speeds below 1 + s x (0.5 (i + 1))^2
  SpawnDebris({5.0f, -3.0f}, n, s);
  const std::vector<Shard*> shards = Shards();
  ASSERT_EQ(shards.size(), size_t(3 * n));
  const Shard& first = *shards[0];
  for (size_t i = 0; i < shards.size(); ++i) {
    const Shard& shard = *shards[i];
    const float k = 0.5f * static_cast<float>(i / n + 1);
    EXPECT_EQ(shard.baseRed, first.baseRed);
    EXPECT_EQ(shard.baseGreen, first.baseGreen);
    EXPECT_EQ(shard.baseBlue, first.baseBlue);
    EXPECT_EQ(shard.colour.a, 1.0f);
    EXPECT_EQ(shard.flags, FlagShard);
    EXPECT_EQ(shard.life, 1.0f);
    EXPECT_EQ(shard.position.x, 5.0f);
    EXPECT_GE(Speed(shard), 1.0f - 1e-5f);
    EXPECT_LT(Speed(shard), 1.0f + s * k * k + 1e-4f) << "shard " << i;
  }
  const size_t before = Shards().size();
  SpawnDebris({0.0f, 0.0f}, 0, s);
  SpawnDebris({0.0f, 0.0f}, -3, s);
  EXPECT_EQ(Shards().size(), before);
}

TEST_F(ShotsShardsTest, ABurstIsGreyFromTheEntityAtLeastAtTheBaseSpeed) {
  TestEntity source("source", 0, {7.0f, 8.0f});
  SpawnBurst(source, 25, 3.0f);
  const std::vector<Shard*> shards = Shards();
  ASSERT_EQ(shards.size(), 25u);
  for (const Shard* shard : shards) {
    EXPECT_EQ(shard->colour.r, shard->colour.g);
    EXPECT_EQ(shard->colour.g, shard->colour.b);
    EXPECT_GE(shard->baseRed, 0.5f);
    EXPECT_LT(shard->baseRed, 1.0f);
    EXPECT_EQ(shard->position.x, 7.0f);
    EXPECT_GE(Speed(*shard), 0.5f - 1e-5f);
    EXPECT_LT(Speed(*shard), 3.5f + 1e-5f);
  }
}

TEST_F(ShotsShardsTest, AShardDiesWhenItsLifeRunsOutOrItIsTooSlowToGlow) {
  struct Case {
    float speed;
    float life;
    int framesLived;
  };
  // Friction 0.5, glow 0.25 a unit of speed, minimum glow 1/8: a shard glows while its
  // speed after friction is at least 0.5. Life 1/16 lasts one frame.
  const std::vector<Case> cases = {
      {0.0f, 1.0f, 0},   // at rest: dies in its first update
      {1.0f, 1.0f, 1},   // 0.5 then 0.25
      {16.0f, 1.0f, 5},  // 8, 4, 2, 1, 0.5 then 0.25
      {16.0f, 0.0625f, 0},
  };
  for (const Case& c : cases) {
    Shard* shard = new Shard;
    shard->velocity = {0.0f, c.speed};
    shard->life = c.life;
    int lived = 0;
    for (shard->Update(); !(shard->flags & FlagDead); shard->Update()) {
      ++lived;
    }
    EXPECT_EQ(lived, c.framesLived) << "speed " << c.speed << " life " << c.life;
    delete shard;
  }
}

TEST_F(ShotsShardsTest, AFastShardIsWhiteHotAndEasesTowardsItsTarget) {
  Shard shard;
  shard.velocity = {24.0f, 0.0f};  // 12 after friction: glow 3, heat (3 - 1) x 0.5 = 1
  shard.baseRed = 0.5f;
  shard.colour = {0.0f, 0.0f, 1.0f, 0.5f};
  shard.life = 1.0f;
  shard.Update();
  // target red 0.5 + 0.75 = 1.25, eased by a quarter from 0; blue from 1 to 0.75.
  EXPECT_FLOAT_EQ(shard.colour.r, 0.3125f);
  EXPECT_FLOAT_EQ(shard.colour.b, 0.9375f);
  EXPECT_EQ(shard.colour.a, 0.5f);
}

TEST_F(ShotsShardsTest, AShardAgainstTheEdgeSlidesAlongIt) {
  auto* shard = Add(new Shard);
  shard->position = {99.0f, 0.0f};
  shard->velocity = {8.0f, 8.0f};
  shard->life = 1.0f;
  StepEntity(shard);
  EXPECT_EQ(shard->position.x, 99.0f);
  EXPECT_EQ(shard->position.y, 0.5f);  // 8 x 1/2 friction x 1/16 x 2
  EXPECT_EQ(shard->velocity.x, 4.0f);
}

TEST_F(ShotsShardsTest, AShotAtTheWallDiesInDebrisThePlayerShotWithItsSound) {
  auto* plain = Add(new PlayerShot);
  plain->position = {120.0f, 0.0f};
  UpdateAndCollideEntities(GetEntityLists());
  EXPECT_TRUE(plain->flags & FlagDead);
  EXPECT_EQ(Shards().size(), 30u);
  EXPECT_THAT(SoundCalls(), ElementsAre("cue 46"));

  ClearEntityLists(GetEntityLists());
  SoundCalls().clear();
  auto* homing = Add(new HomingShot);
  homing->position = {0.0f, -60.0f};
  UpdateAndCollideEntities(GetEntityLists());
  EXPECT_TRUE(homing->flags & FlagDead);
  EXPECT_EQ(Shards().size(), 45u);
  EXPECT_THAT(SoundCalls(), IsEmpty());
}

TEST_F(ShotsShardsTest, AShotDiesOnTheEnemyItHits) {
  auto* enemy = Add(new TestEntity("enemy", FlagEnemy, {10.0f, 0.0f}));
  auto* shot = Add(new PlayerShot);
  shot->position = {9.0f, 0.0f};
  UpdateAndCollideEntities(GetEntityLists());
  EXPECT_THAT(EntityLog(), ElementsAre("update enemy", "shot enemy by ?"));
  EXPECT_TRUE(shot->flags & FlagDead);
  EXPECT_FALSE(enemy->flags & FlagDead);
}

TEST_F(ShotsShardsTest, AHomingShotFliesStraightWithoutEnemiesAndTurnsAtShotSpeedToTheNearest) {
  auto* shot = Add(new HomingShot);
  shot->velocity = {1.0f, 2.0f};
  shot->angle = 0.25f;
  Add(new TestEntity("friend", 0, {5.0f, 0.0f}));
  Add(new TestEntity("dead", FlagEnemy | FlagDead, {5.0f, 0.0f}));
  shot->Update();
  EXPECT_EQ(shot->target, nullptr);
  EXPECT_EQ(shot->velocity.x, 1.0f);
  EXPECT_EQ(shot->velocity.y, 2.0f);
  EXPECT_EQ(shot->angle, 0.25f);

  // Two at the same distance: the earlier in the list wins, even while appearing.
  auto* upper = Add(new TestEntity("upper", FlagEnemy | FlagMaterialising, {0.0f, 20.0f}));
  Add(new TestEntity("lower", FlagEnemy, {0.0f, -20.0f}));
  shot->velocity = {8.0f, 0.0f};
  shot->Update();
  EXPECT_EQ(shot->target, upper);
  EXPECT_EQ(shot->targetRange, 20.0f);
  EXPECT_EQ(shot->targetDirX, 0.0f);
  EXPECT_EQ(shot->targetDirY, 1.0f);
  EXPECT_FLOAT_EQ(Speed(*shot), 8.0f);
  EXPECT_GT(shot->velocity.y, 0.0f);
  EXPECT_FLOAT_EQ(shot->angle, std::atan2(shot->velocity.y, shot->velocity.x));
}

TEST_F(ShotsShardsTest, ZeroLengthDirectionsAreNeverDividedBy) {
  // A target exactly on the shot: no steering.
  auto* shot = Add(new HomingShot);
  shot->velocity = {3.0f, 0.0f};
  auto* enemy = Add(new TestEntity("enemy", FlagEnemy, {0.0f, 0.0f}));
  shot->Update();
  EXPECT_EQ(shot->target, enemy);
  EXPECT_EQ(shot->targetRange, 0.0f);
  EXPECT_EQ(shot->velocity.x, 3.0f);
  EXPECT_EQ(shot->velocity.y, 0.0f);
  // Steering that cancels the velocity exactly: the target's direction at shot speed.
  enemy->position = {-4.0f, 0.0f};
  shot->velocity = {1.0f, 0.0f};  // turn 1 towards -x
  shot->Update();
  EXPECT_EQ(shot->velocity.x, -8.0f);
  EXPECT_EQ(shot->velocity.y, 0.0f);
  EXPECT_FALSE(std::isnan(shot->angle));
}

// The generator's next value on a fresh thread (each starts at seed 1) after `work`.
int NextDrawAfter(const std::function<void()>& work) {
  int next = 0;
  std::thread([&] {
    work();
    next = console::crt::rand();
  }).join();
  return next;
}

TEST_F(ShotsShardsTest, BeyondTheCapNoShardIsMadeAndTheEmittersSkipTheirDraws) {
  std::vector<Shard*> held;
  while (Shard* shard = new Shard) {
    held.push_back(shard);
  }
  EXPECT_EQ(held.size(), size_t(kShardCap));
  TestEntity source("source", 0);
  // Debris draws its colour and then nothing per shard; a burst draws its first value of
  // each shard before it finds no room.
  const int afterEmitters = NextDrawAfter([&] {
    SpawnDebris({0.0f, 0.0f}, 5, 1.0f);
    SpawnBurst(source, 4, 1.0f);
  });
  EXPECT_TRUE(Shards().empty());
  EXPECT_EQ(afterEmitters, NextDrawAfter([] {
              for (int i = 0; i < 1 + 4; ++i) {
                console::crt::rand();
              }
            }));
  // One freed shard makes room for one again.
  delete held.back();
  held.pop_back();
  SpawnDebris({0.0f, 0.0f}, 5, 1.0f);
  EXPECT_EQ(Shards().size(), 1u);
  for (Shard* shard : held) {
    delete shard;
  }
}

}  // namespace
}  // namespace starvane::testing
