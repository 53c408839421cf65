// One entity's frame (materialising, update and motion, the arena clamp, craft contact)
// and the shot pass.
#include <gmock/gmock.h>

#include "game/second_mode/entity_step.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;

using EntityStepTest = SecondModeTest;

TEST_F(EntityStepTest, AMaterialisingEntityOnlyGrowsUntilTheFrameItSettlesThenActsAtOnce) {
  // Rate 4 x step 1/16: a quarter a frame.
  auto* e = Add(new TestEntity("e", FlagEnemy | FlagMaterialising, {10.0f, 0.0f}));
  e->velocity = {16.0f, 0.0f};
  for (int frame = 0; frame < 3; ++frame) {
    StepEntity(e);
  }
  EXPECT_EQ(e->materialise, 0.75f);
  EXPECT_EQ(e->position.x, 10.0f);
  EXPECT_THAT(EntityLog(), IsEmpty());
  StepEntity(e);
  EXPECT_EQ(e->materialise, 1.0f);
  EXPECT_EQ(e->flags & FlagMaterialising, 0u);
  EXPECT_THAT(EntityLog(), ElementsAre("update e"));
  // velocity 16 x step 1/16 x motion 2
  EXPECT_EQ(e->position.x, 12.0f);
}

TEST_F(EntityStepTest, TheClampHoldsEdgesItTouchesExactlyAndBothSidesOfATooLargeEntity) {
  struct Case {
    Point2 at;
    float radius;
    Point2 held;
    uint32_t sides;
  };
  const std::vector<Case> cases = {
      {{98.0f, 0.0f}, 2.0f, {98.0f, 0.0f}, SideHighX},  // x + r = max exactly
      {{-98.0f, 0.0f}, 2.0f, {-98.0f, 0.0f}, SideLowX},
      {{0.0f, 60.0f}, 2.0f, {0.0f, 48.0f}, SideHighY},
      {{-120.0f, -70.0f}, 2.0f, {-98.0f, -48.0f}, SideLowX | SideLowY},
      // Wider than the arena: the low edge moves it to r - max, then the high edge to max - r.
      {{0.0f, 0.0f}, 150.0f, {-50.0f, -100.0f}, SideLowX | SideHighX | SideLowY | SideHighY},
      {{50.0f, 20.0f}, 2.0f, {50.0f, 20.0f}, 0},
  };
  for (const Case& c : cases) {
    EntityLog().clear();
    auto* e = Add(new TestEntity("e", 0, c.at, c.radius));
    StepEntity(e);
    EXPECT_EQ(e->position.x, c.held.x) << c.at.x << "," << c.at.y;
    EXPECT_EQ(e->position.y, c.held.y) << c.at.x << "," << c.at.y;
    if (c.sides == 0) {
      EXPECT_THAT(EntityLog(), ElementsAre("update e"));
    } else {
      EXPECT_THAT(EntityLog(), ElementsAre("update e", "wall e " + std::to_string(c.sides)));
    }
  }
}

TEST_F(EntityStepTest, OnlySettledEnemiesTouchTheCraftAndTheCraftHearsFirst) {
  EntityLists& lists = GetEntityLists();
  auto* craft = new TestCraft;
  lists.craft = craft;
  AddEntity(craft);
  // Craft radius 6, enemy radius 2: contact up to a distance of sqrt(40).
  auto* appearing = Add(new TestEntity("appearing", FlagEnemy | FlagMaterialising, {3.0f, 0.0f}));
  auto* settled = Add(new TestEntity("settled", FlagEnemy, {6.0f, 2.0f}));
  auto* friendly = Add(new TestEntity("friendly", 0, {1.0f, 0.0f}));
  auto* far = Add(new TestEntity("far", FlagEnemy, {6.0f, 3.0f}));
  for (Entity* e : std::initializer_list<Entity*>{appearing, settled, friendly, far}) {
    StepEntity(e);
  }
  EXPECT_THAT(EntityLog(), ElementsAre("update settled", "craft touched by settled",
                                       "touch settled", "update friendly", "update far"));
}

TEST_F(EntityStepTest, EachShotHitsOnlyTheFirstActiveEnemyItOverlaps) {
  EntityLists& lists = GetEntityLists();
  Add(new TestEntity("appearing", FlagEnemy | FlagMaterialising, {0, 0}));
  auto* first = Add(new TestEntity("first", FlagEnemy, {1.0f, 0.0f}));
  auto* second = Add(new TestEntity("second", FlagEnemy, {-1.0f, 0.0f}));
  Add(new TestEntity("s1", FlagShot, {0.0f, 0.0f}));
  Add(new TestEntity("s2", FlagShot, {0.0f, 0.0f}));
  Add(new TestEntity("dead", FlagShot | FlagDead, {0.0f, 0.0f}));
  // The first enemy dies of its hit: the next shot takes the second; pieces it releases are
  // in reach of later shots at once.
  first->onShot = [](TestEntity& self) {
    KillEntity(&self);
    Add(new TestEntity("piece", FlagEnemy, {0.0f, 0.0f}));
  };
  auto* s3 = Add(new TestEntity("s3", FlagShot, {50.0f, 0.0f}));
  s3->onUpdate = [](TestEntity& self) { self.position = {0.0f, 0.0f}; };
  Add(new TestEntity("s4", FlagShot, {0.0f, 0.0f}));
  EntityLog().clear();
  second->onShot = [](TestEntity& self) { KillEntity(&self); };
  UpdateAndCollideEntities(lists);
  std::vector<std::string> hits;
  for (const std::string& line : EntityLog()) {
    if (line.rfind("shot", 0) == 0 || line.rfind("collide", 0) == 0) {
      hits.push_back(line);
    }
  }
  EXPECT_THAT(hits,
              ElementsAre("shot first by s1", "collide s1 with first", "shot second by s2",
                          "collide s2 with second", "shot piece by s3", "collide s3 with piece",
                          "shot piece by s4", "collide s4 with piece"));
  // The dead shot was removed by the shot list's pass.
  EXPECT_THAT(Names(lists.shots), ElementsAre("s1", "s2", "s3", "s4"));
}

}  // namespace
}  // namespace starvane::testing
