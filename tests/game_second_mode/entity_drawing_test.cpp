// What the second mode's draws write into the batches: each segment's transform and three
// colours, which entities are drawn and in which order, the materialising copies, shard
// streaks and the arena border with its flash.
#include <gmock/gmock.h>

#include <cmath>

#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/world_state.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

constexpr float kHalfPi = 1.57079633f;

class EntityDrawingTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    ResetSecondModeWorld();
    QuadBatchBeginSlot(ObjectBatch());
    QuadBatchBeginSlot(ObjectGlowBatch());
  }
  void TearDown() override {
    ClearEntityLists(GetEntityLists());
    DisplayFixture::TearDown();
  }

  // The core quads written so far, four vertices each.
  static int32_t CoreQuads() { return ObjectBatch().count / 4; }
  static const Vertex2D* Core(int32_t quad) { return ObjectBatch().base + 4 * quad; }
  static const Vertex2D* Glow(int32_t quad) { return ObjectGlowBatch().base + 4 * quad; }
};

void ExpectCorners(const Vertex2D* v, std::initializer_list<Point2> corners) {
  int i = 0;
  for (const Point2& c : corners) {
    EXPECT_NEAR(v[i].x, c.x, 1e-4f) << "corner " << i;
    EXPECT_NEAR(v[i].y, c.y, 1e-4f) << "corner " << i;
    ++i;
  }
}

void ExpectColour(const Vertex2D* v, const Colour& c) {
  EXPECT_FLOAT_EQ(v->r, c.r);
  EXPECT_FLOAT_EQ(v->g, c.g);
  EXPECT_FLOAT_EQ(v->b, c.b);
  EXPECT_FLOAT_EQ(v->a, c.a);
}

// The length of a core quad's segment (its ends lie mid-way across the first and last
// corner pairs).
float CoreLength(const Vertex2D* v) {
  const float x0 = (v[0].x + v[1].x) / 2, y0 = (v[0].y + v[1].y) / 2;
  const float x1 = (v[2].x + v[3].x) / 2, y1 = (v[2].y + v[3].y) / 2;
  return std::hypot(x1 - x0, y1 - y0);
}

TEST_F(EntityDrawingTest, ASegmentIsRotatedScaledAndPlacedWithItsThreeColours) {
  WorldDrawScale = 0.5f;
  auto* e = Add(new TestEntity("e", FlagEnemy, {10.0f, 20.0f}));
  e->shape = {{1.0f, 0.0f}, {3.0f, 0.0f}};
  e->angle = kHalfPi;
  e->drawScale = 2.0f;
  e->colour = {1.0f, 0.5f, 0.0f, 0.125f};  // its alpha is not used
  DrawEntities();
  ASSERT_EQ(CoreQuads(), 1);
  // k = 2 x 0.5: the segment runs from (5, 11) to (5, 13); core half width 1.5.
  ExpectCorners(Core(0), {{3.5f, 11.0f}, {6.5f, 11.0f}, {6.5f, 13.0f}, {3.5f, 13.0f}});
  // Core: 0.25 + 0.5 x colour, opaque; first glow 0.75 x colour at 0.75; second 0.5 x at 0.25.
  ExpectColour(Core(0), {0.75f, 0.5f, 0.25f, 1.0f});
  ExpectColour(Glow(0), {0.75f, 0.375f, 0.0f, 0.75f});
  ExpectColour(Glow(1), {0.5f, 0.25f, 0.0f, 0.25f});
}

TEST_F(EntityDrawingTest, LiveEnemiesThenEveryShotThenTheCraftOnTop) {
  const std::vector<Point2> segment = {{0.0f, 0.0f}, {2.0f, 0.0f}};
  auto* craft = new TestCraft;
  craft->shape = segment;
  GetEntityLists().craft = craft;
  AddEntity(craft);
  auto add = [&](const char* name, uint32_t flags, float red) {
    auto* e = Add(new TestEntity(name, flags));
    e->shape = segment;
    e->colour = {red, 0.0f, 0.0f, 1.0f};
    return e;
  };
  add("shot", FlagShot | FlagDead, 0.5f);
  add("enemy", FlagEnemy, 1.0f);
  add("dead", FlagEnemy | FlagDead, 0.25f);
  add("shapeless", FlagEnemy, 0.75f)->shape.clear();
  DrawEntities();
  ASSERT_EQ(CoreQuads(), 3);
  EXPECT_FLOAT_EQ(Core(0)->r, 0.75f);  // the enemy
  EXPECT_FLOAT_EQ(Core(1)->r, 0.5f);   // the dead shot, drawn all the same
  EXPECT_FLOAT_EQ(Core(2)->g, 0.75f);  // the white craft, last

  QuadBatchBeginSlot(ObjectBatch());
  craft->flags |= FlagDead;
  DrawEntities();
  EXPECT_EQ(CoreQuads(), 2) << "a dead craft is not drawn";
}

TEST_F(EntityDrawingTest, AMaterialisingEntityIsTwoGrowingFadingCopies) {
  auto* e = Add(new TestEntity("e", FlagEnemy | FlagMaterialising));
  e->shape = {{0.0f, 0.0f}, {4.0f, 0.0f}};
  e->colour = {1.0f, 1.0f, 1.0f, 1.0f};
  // At 0 the first copy has no brightness and is skipped; the second is at phase 1:
  // brightness 2 - 1, size 0.75 + 0.5.
  DrawEntities();
  ASSERT_EQ(CoreQuads(), 1);
  EXPECT_FLOAT_EQ(Core(0)->a, 1.0f);
  EXPECT_FLOAT_EQ(CoreLength(Core(0)), 4.0f * 1.25f);
  EXPECT_FLOAT_EQ(Glow(0)->a, 0.75f);
  EXPECT_FLOAT_EQ(Glow(1)->a, 0.25f);

  QuadBatchBeginSlot(ObjectBatch());
  QuadBatchBeginSlot(ObjectGlowBatch());
  e->materialise = 0.5f;
  DrawEntities();
  ASSERT_EQ(CoreQuads(), 2);
  EXPECT_FLOAT_EQ(Core(0)->a, 0.5f);
  EXPECT_FLOAT_EQ(CoreLength(Core(0)), 4.0f * 1.0f);
  EXPECT_FLOAT_EQ(Core(1)->a, 0.5f);
  EXPECT_FLOAT_EQ(CoreLength(Core(1)), 4.0f * 1.5f);
  EXPECT_FLOAT_EQ(Glow(2)->a, 0.5f * 0.75f);
  EXPECT_FLOAT_EQ(Glow(3)->a, 0.5f * 0.25f);
}

TEST_F(EntityDrawingTest, ShardStreaksFollowTheVelocityAndSlowOrStillOnesAreOneUnitEachWay) {
  auto add = [](Point2 velocity) {
    auto* shard = Add(new Shard);
    shard->velocity = velocity;
    shard->colour = {0.5f, 0.25f, 1.0f, 0.75f};
  };
  add({3.0f, 4.0f});   // half 2 x (3, 4): length 10, t = 0.05
  add({0.1f, 0.0f});   // half (0.2, 0): one unit along +x, t = 0.5
  add({0.0f, 0.0f});   // still: one unit along +x
  add({0.0f, -0.2f});  // slow, downwards
  DrawShards();
  ASSERT_EQ(ObjectBatch().count, 4 * 8);
  ASSERT_EQ(ObjectGlowBatch().count, 4 * 4);
  // The first sharp quad of each: width and end factor 1 of u = t x (e1 - e0), |u| = 1.
  ExpectCorners(Core(0), {{-7.4f, -8.2f}, {-5.8f, -9.4f}, {7.4f, 8.2f}, {5.8f, 9.4f}});
  ExpectCorners(Core(2), {{-2.0f, 1.0f}, {-2.0f, -1.0f}, {2.0f, -1.0f}, {2.0f, 1.0f}});
  ExpectCorners(Core(4), {{-2.0f, 1.0f}, {-2.0f, -1.0f}, {2.0f, -1.0f}, {2.0f, 1.0f}});
  ExpectCorners(Core(6), {{1.0f, 2.0f}, {-1.0f, 2.0f}, {-1.0f, -2.0f}, {1.0f, -2.0f}});
  ExpectColour(Core(0), {0.5f, 0.25f, 1.0f, 0.75f});
  for (int i = 0; i < 16; ++i) {
    EXPECT_FALSE(std::isnan(ObjectBatch().base[i].x));
  }
}

// Every vertex a batch holds in this frame, over its closed slots and the open one.
int32_t FrameVertices(const QuadBatch& batch) {
  int32_t total = batch.count;
  for (int32_t i = 0; i + 1 < batch.slotsUsed; ++i) {
    total += static_cast<int32_t>(batch.slots[i].count);
  }
  return total;
}

// The live-shard cap bounds memory only: the craft's last loss in a crowded arena, over
// the debris of earlier explosions, makes every shard it asks for, and all are drawn.
TEST_F(EntityDrawingTest, TheLastLossInACrowdedArenaMakesAndDrawsEveryShard) {
  constexpr int32_t kEnemies = 250;
  constexpr int32_t kShots = 60;
  SpawnDebris({100.0f, 0.0f}, 500, 4.0f);  // earlier explosions' debris still flying
  for (int32_t i = 0; i < kEnemies + kShots; ++i) {
    const Point2 at{float(i % 40) * 20.0f - 400.0f, float(i / 40) * 30.0f - 200.0f};
    Add(new TestEntity("e", i < kEnemies ? FlagEnemy : FlagShot, at));
  }
  auto* craft = new Craft;
  GetEntityLists().craft = craft;
  AddEntity(craft);
  craft->lives = 1;
  const size_t before = Count(GetEntityLists().shards);
  craft->OnCollide(GetEntityLists().main.head);
  ASSERT_TRUE(craft->flags & FlagDead);
  // Ten rings of debris and ten bursts of 150, and 45 debris shards for each enemy and shot.
  const size_t made = 10u * (3u * 150u + 150u) + 45u * size_t(kEnemies + kShots);
  const size_t shards = Count(GetEntityLists().shards);
  EXPECT_EQ(shards - before, made);
  EXPECT_LT(shards, size_t(kShardCap));
  DrawShards();
  QuadBatchCloseSlot(ObjectBatch());
  QuadBatchCloseSlot(ObjectGlowBatch());
  EXPECT_EQ(FrameVertices(ObjectBatch()), 8 * int32_t(shards));
  EXPECT_EQ(FrameVertices(ObjectGlowBatch()), 4 * int32_t(shards));
}

TEST_F(EntityDrawingTest, TheBorderIsGlowThenCoreLinesAndABombFlashesItForOneFrame) {
  WorldDrawScale = 0.5f;
  BombFlash = 1;
  ResetFrameState();
  DrawArenaBorder();
  EXPECT_EQ(BombFlash, 0);
  ASSERT_EQ(device().draws.size(), 1u);
  const std::vector<Vertex2D>& v = device().draws[0].vertices;
  ASSERT_EQ(v.size(), 9u * 4u);
  // The top line first: from (-50, -25) to (50, -25), half width 4, one unit past each end.
  ExpectCorners(&v[0], {{-51.0f, -21.0f}, {-51.0f, -29.0f}, {51.0f, -29.0f}, {51.0f, -21.0f}});
  ExpectColour(&v[0], {0.25f, 0.5f, 1.0f, 0.75f});
  // The left line of the white pass ends the lines: from (-50, 25) up to (-50, -25).
  ExpectCorners(&v[28], {{-49.0f, 25.0f}, {-51.0f, 25.0f}, {-51.0f, -25.0f}, {-49.0f, -25.0f}});
  ExpectColour(&v[28], {1.0f, 1.0f, 1.0f, 1.0f});
  // The flash covers the arena.
  ExpectCorners(&v[32], {{-50.0f, -25.0f}, {50.0f, -25.0f}, {50.0f, 25.0f}, {-50.0f, 25.0f}});
  EXPECT_EQ(v[32].u, 0.0625f);
  EXPECT_EQ(v[34].v, 0.9375f);
  ExpectColour(&v[35], {1.0f, 1.0f, 1.0f, 1.0f});

  DrawArenaBorder();
  ASSERT_EQ(device().draws.size(), 2u);
  EXPECT_EQ(device().draws[1].vertices.size(), 8u * 4u);
}

}  // namespace
}  // namespace starvane::testing
