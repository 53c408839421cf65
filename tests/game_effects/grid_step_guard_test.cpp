// The grid worker reads the object lists and the shot grid's cells without a lock, so
// between the kick and the wait a change to either is a race; debug builds stop on it.
#include <functional>

#include <gtest/gtest.h>

#include "game/core/grid_step_guard.h"
#include "game/core/title_data.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/projectile.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_effects/effects_fixture.h"

namespace starvane::testing {
namespace {

class GridStepGuardTest : public EffectsFixture {
 protected:
  void SetUp() override {
    GTEST_FLAG_SET(death_test_style, "threadsafe");
    EffectsFixture::SetUp();
    SetObjectTuning(BindObjectTuning(TitleData(BuiltTitleImage())));
  }
  // A world of one shot. Each case starts from one: where death tests are off (release
  // builds), the change under test really runs.
  Projectile* FreshShot() {
    GetObjectWorld().Reset();
    EXPECT_TRUE(GetObjectWorld().InitGrids());
    return GetObjectWorld().Make<Projectile>(Point2{}, Point2{}, 0.0f, 1.0f, 0);
  }
  void TearDown() override {
    SetGridStepInFlight(false);
    GetObjectWorld().Reset();
  }
};

TEST_F(GridStepGuardTest, ListAndCellChangesStopWhileAStepIsInFlight) {
  const struct {
    const char* change;
    std::function<void(Projectile*)> run;
  } cases[] = {
      {"a new object joins its lists",
       [](Projectile*) { GetObjectWorld().Make<Projectile>(Point2{}, Point2{}, 0.0f, 1.0f, 1); }},
      {"a shot moves into another cell",
       [](Projectile* shot) {
         shot->position = {200.0f, 300.0f};
         shot->AfterMove();
       }},
      {"a dead object leaves its lists",
       [](Projectile* shot) {
         shot->SetDead();
         GetObjectWorld().PurgeDeadObjects();
       }},
      {"the grids are made anew", [](Projectile*) { GetObjectWorld().InitGrids(); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.change);
    Projectile* shot = FreshShot();
    SetGridStepInFlight(true);
    EXPECT_DEBUG_DEATH(c.run(shot), "object lists changed while the grid steps");
    SetGridStepInFlight(false);
  }
  // Outside the window the same changes go through.
  for (const auto& c : cases) {
    c.run(FreshShot());
  }
}

}  // namespace
}  // namespace starvane::testing
