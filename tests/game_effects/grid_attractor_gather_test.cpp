// What the attractors give a grid step: awake ones of a game pull with their pulse, one
// hit this frame pushes, the attract mode's and the dormant ones do nothing.
#include <gtest/gtest.h>

#include "game/effects/grid_simulation.h"
#include "game/objects/attractor.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

class GridAttractorGatherTest : public EffectsFixture {
 protected:
  void SetUp() override {
    EffectsFixture::SetUp();
    const TitleData data(BuiltTitleImage());
    SetObjectTuning(BindObjectTuning(data));
    SetEnemyTuning(BindEnemyTuning(data));
    GetObjectWorld().Reset();
    ASSERT_TRUE(GetObjectWorld().InitGrids());
  }
  void TearDown() override { GetObjectWorld().Reset(); }

  Attractor* Make(float x, uint8_t active, uint8_t background, uint8_t pushed, float pulse) {
    auto* a = GetObjectWorld().Make<Attractor>(Point2{x, 0.0f});
    a->active = active;
    a->background = background;
    a->pushed = pushed;
    a->pulse = pulse;
    return a;
  }
  GridInfluences in_;
};

TEST_F(GridAttractorGatherTest, AwakeAttractorsOfAGamePullWithTheirPulseOrPushWhenHit) {
  Make(1.0f, 0, 0, 0, 0.0f);  // dormant
  Make(2.0f, 1, 1, 0, 0.0f);  // the attract mode's
  Make(3.0f, 1, 0, 0, 0.25f);
  Make(4.0f, 1, 0, 1, 0.5f);  // hit this frame
  GatherGridInfluences(&in_);
  ASSERT_EQ(in_.pullingCount, 1);
  EXPECT_EQ(in_.pulling[0].x, 3.0f);
  EXPECT_EQ(in_.pulling[0].strength, 1.25f);
  ASSERT_EQ(in_.pushingCount, 1);
  EXPECT_EQ(in_.pushing[0].x, 4.0f);
}

TEST_F(GridAttractorGatherTest, TheThirtyThirdOfASetIsLeftOutAndTheWalkGoesOn) {
  for (int32_t i = 0; i < 33; ++i) {
    Make(static_cast<float>(i), 1, 0, 0, 0.0f);
  }
  Make(100.0f, 1, 0, 1, 0.0f);
  GatherGridInfluences(&in_);
  EXPECT_EQ(in_.pullingCount, 32);
  EXPECT_EQ(in_.pulling[31].x, 31.0f);
  ASSERT_EQ(in_.pushingCount, 1);
  EXPECT_EQ(in_.pushing[0].x, 100.0f);
}

}  // namespace
}  // namespace starvane::testing
