// Second-mode tests run on a small tuning of exact values, with the sound engine's two
// calls recorded, and with test entities that log every operation the world calls.
#pragma once

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "game/display/render_pass.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/second_mode_tuning.h"

namespace starvane::testing {

SecondModeTuning TestTuning();
// The enemies and spawner of TestTuning: exact values, simple shapes left empty.
EnemyTuning TestEnemyTuning();
inline constexpr float kTestFrameStep = 0.0625f;

// "cue N", "var N = V", "primary cue N", "primary var N = V" and "begin game over", in
// call order.
std::vector<std::string>& SoundCalls();
// What the test entities were asked: "update A", "wall A 3", "touch A", "shot A by S",
// "collide S with A", "destroy A".
std::vector<std::string>& EntityLog();

// An entity of any flags with a fixed radius and shape; `onUpdate` runs in its Update.
class TestEntity : public Entity {
 public:
  TestEntity(std::string name, uint32_t entityFlags, Point2 at = {}, float radius = 2.0f);
  ~TestEntity() override;

  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override { return radius; }
  void OnWallHit(uint32_t sides) override;
  void OnTouchCraft(Entity* craft) override;
  void OnCollide(Entity* other) override;
  void OnShot(Entity* shot) override;

  std::string name;
  float radius;
  std::vector<Point2> shape;
  std::function<void(TestEntity&)> onUpdate;
  std::function<void(TestEntity&)> onShot;
};

// A craft with a shape that logs its contacts ("craft touched by A").
class TestCraft final : public Craft {
 public:
  static void* operator new(std::size_t size) { return ::operator new(size); }
  static void operator delete(void* block) { ::operator delete(block); }

  int32_t GetShape(const Point2** points) override;
  void OnCollide(Entity* other) override;

  std::vector<Point2> shape;
};

// Adds `entity` to the world's lists and answers it.
template <typename T>
T* Add(T* entity) {
  AddEntity(entity);
  return entity;
}

// A test entity's name, else "?".
std::string NameOf(Entity* entity);
// The names of a list's entities from its head; checks its tail on the way.
std::vector<std::string> Names(const EntityList& list);
size_t Count(const EntityList& list);

// The test tuning, empty lists and slots, frame step kTestFrameStep, draw scale 1, no
// bomb flash, empty logs.
void ResetSecondModeWorld();

// The render pass drawing only the second mode's shards, entities and arena border.
RenderPassHooks SecondModeHooks();

class SecondModeTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;
};

}  // namespace starvane::testing
