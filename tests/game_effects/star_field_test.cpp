// The star field: its seeding draws, the wrap of the parallax drift, twinkle redraws, the
// fade and the one slot of 1,024 sprites.
#include <gtest/gtest.h>

#include "console/crt/rand.h"
#include "game/core/camera.h"
#include "game/display/quad_batch.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/star_field.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

constexpr float kWrapX = 1280.0f;

class StarFieldTest : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    GetCameraPoint() = {};
    OnFreshThread([] { ResetStarField(); });
    // Still, dim and far from a twinkle, unless a test says otherwise.
    for (Star& star : Stars()) {
      star = {100.0f, 100.0f, 0.0f, 5.0f};
    }
    SetStarFieldFade(0.0f);
  }

  // The star batch's vertices of the last frame.
  const Vertex2D* StarVertices() {
    console::gfx::VertexBuffer* buffer = StarBatch().slots[0].buffer;
    auto* v = static_cast<const Vertex2D*>(console::gfx::LockVertexBuffer(buffer, 0, 0, 0));
    console::gfx::UnlockVertexBuffer(buffer);
    return v;
  }
};

TEST_F(StarFieldTest, SeedingTakesFourValuesPerStarInTableOrder) {
  const std::vector<int> r = GeneratorValues(4 * kStarCount + 1);
  int next = -1;
  OnFreshThread([&] {
    ResetStarField();
    next = console::crt::rand();
  });
  EXPECT_EQ(next, r.back());
  for (int i : {0, 1, kStarCount - 1}) {
    const Star& star = Stars()[i];
    const float depth = RandomFloatOf(r[4 * i + 2], 1.0f);
    EXPECT_EQ(star.x, RandomFloatOf(r[4 * i], 1280.0f)) << i;
    EXPECT_EQ(star.y, RandomFloatOf(r[4 * i + 1], 720.0f)) << i;
    EXPECT_EQ(star.depth, depth * (depth * depth)) << i;
    EXPECT_EQ(star.twinkle, RandomFloatOf(r[4 * i + 3], 8.0f)) << i;
  }
}

TEST_F(StarFieldTest, DriftWrapsEachAxisAtMostOnce) {
  // The camera moves +1 in x: px = -0.5, and each star drifts depth x px.
  struct Case {
    float x, depth, expected;
  } cases[] = {
      {0.0f, 1.0f, kWrapX - 0.5f},                    // -0.5 comes in from the right
      {kWrapX + 0.5f, 1.0f, 0.0f},                    // exactly the wrap width becomes 0
      {10.0f, 6.0f * kWrapX, 10.0f - 2.0f * kWrapX},  // too far for one wrap
      {10.0f, 0.0f, 10.0f},                           // depth 0 does not drift
  };
  for (size_t i = 0; i < std::size(cases); ++i) {
    Stars()[i] = {cases[i].x, 360.0f, cases[i].depth, 5.0f};
  }
  GetCameraPoint() = {1.0f, 0.0f};
  DrawStarField();
  for (size_t i = 0; i < std::size(cases); ++i) {
    EXPECT_EQ(Stars()[i].x, cases[i].expected) << "case " << i;
    EXPECT_EQ(Stars()[i].y, 360.0f);
  }
  DrawStarField();
  EXPECT_EQ(Stars()[0].x, kWrapX - 0.5f) << "a still camera moves nothing";
}

TEST_F(StarFieldTest, ATimerReachingZeroIsRedrawnAndATwinkleShiftsTheBrightness) {
  Stars()[0].twinkle = kStep;         // reaches exactly 0
  Stars()[1].twinkle = 0.1f + kStep;  // inside the twinkle window (below 0.25)
  Stars()[1].depth = 0.5f;
  const int r = GeneratorValues(1)[0];
  OnFreshThread([] { DrawStarField(); });
  EXPECT_EQ(Stars()[0].twinkle, RandomFloatOf(r, 8.0f));
  const float plain = 0.5f * 0.75f + 0.25f;
  EXPECT_FLOAT_EQ(StarVertices()[8].r, (0.1f - 0.125f) * 1.5f + plain);
  EXPECT_FLOAT_EQ(StarVertices()[16].g, 0.25f) << "a dim star at depth 0";
}

TEST_F(StarFieldTest, FadeRisesByItsStepAndTakesTheCapPastOne) {
  SetStarFieldFade(0.5f);
  DrawStarField();
  EXPECT_FLOAT_EQ(StarFieldFade(), 0.52f);
  EXPECT_FLOAT_EQ(StarVertices()[0].a, 0.52f);
  SetStarFieldFade(0.99f);
  DrawStarField();
  EXPECT_EQ(StarFieldFade(), 0.9f);
}

TEST_F(StarFieldTest, EveryStarIsTwoSpritesInOneSlotEvenWhenTransparent) {
  SetStarFieldFade(-0.02f);  // the title screen's 0, raised by one step
  Stars()[3] = {640.0f, 360.0f, 1.0f, 5.0f};
  DrawStarField();
  EXPECT_EQ(StarFieldFade(), 0.0f);
  EXPECT_EQ(StarBatch().slotsUsed, 1);
  EXPECT_EQ(StarBatch().slots[0].count, 4u * 2u * kStarCount);
  const Vertex2D* v = StarVertices() + 3 * 8;
  // Arms of half length depth + 0.5: horizontal, then vertical.
  EXPECT_FLOAT_EQ(v[0].x, 640.0f - 1.5f);
  EXPECT_FLOAT_EQ(v[2].x, 640.0f + 1.5f);
  EXPECT_FLOAT_EQ(v[4].y, 360.0f - 1.5f);
  EXPECT_FLOAT_EQ(v[6].y, 360.0f + 1.5f);
  EXPECT_EQ(v[0].a, 0.0f);
}

}  // namespace
}  // namespace starvane::testing
