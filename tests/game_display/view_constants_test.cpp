// Each view setting places a point where a plain CPU transform says, on its target.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/camera.h"
#include "game/display/display_device.h"
#include "game/display/display_mode.h"
#include "game/display/primitives.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "game/display/view_constants.h"
#include "tests/game_display/display_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAreArray;

class ViewConstantsTest : public DisplayFixture {
 protected:
  // Where the vertex shader puts p: p * constant 1 + constant 0.
  Point2 Place(Point2 p) {
    const auto& c = GetDevice()->vertex_constants;
    return {p.x * c[1][0] + c[0][0], p.y * c[1][1] + c[0][1]};
  }
};

TEST_F(ViewConstantsTest, EachSettingMapsOntoItsTarget) {
  // A standard-definition mode, so the view scale shows.
  SetDisplaySetup({{640.0f, 480.0f, 0.5f, 0.75f, 4, 60, 1}, 1 / 60.0f});
  GetCameraPoint() = {-40.0f, 20.0f};
  const Point2 p{100.0f, -50.0f};
  struct Case {
    const char* name;
    void (*set)();
    Point2 expected;
  } const cases[] = {
      // Screen units cover the 1280 x 720 picture whatever the back buffer's size.
      {"screen", &SetScreenConstants, {100.0f * 0.5f, -50.0f * 480.0f / 720.0f}},
      {"identity", &SetIdentityConstants, {100.0f, -50.0f}},
      // World: scaled by the view scale and shifted by the camera, about the centre.
      {"world",
       &SetWorldConstants,
       {(100.0f - 40.0f) * 0.5f + 320.0f, (-50.0f + 20.0f) * 0.75f + 240.0f}},
      // The glow targets show the same view at half and quarter size.
      {"object glow",
       &SetObjectGlowConstants,
       {((100.0f - 40.0f) * 0.5f + 320.0f) / 2, ((-50.0f + 20.0f) * 0.75f + 240.0f) / 2}},
      {"particle glow",
       &SetParticleGlowConstants,
       {((100.0f - 40.0f) * 0.5f + 320.0f) / 4, ((-50.0f + 20.0f) * 0.75f + 240.0f) / 4}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetDevice()->vertex_constants_dirty = 0;
    c.set();
    const Point2 placed = Place(p);
    EXPECT_NEAR(placed.x, c.expected.x, 1e-3f);
    EXPECT_NEAR(placed.y, c.expected.y, 1e-3f);
    EXPECT_EQ(GetDevice()->vertex_constants_dirty & 1u, 1u);
    EXPECT_EQ(GetDevice()->vertex_constants[1][3], 1.0f);
  }
}

TEST_F(ViewConstantsTest, TheLastSettingBeforeADrawDecides) {
  ResetFrameState();
  const Colour white{1.0f, 1.0f, 1.0f, 1.0f};
  auto drawLine = [&white] {
    QuadBatchBeginSlot(LineBatch());
    DrawLine(0.0f, 0.0f, 10.0f, 0.0f, 1.0f, 0.0f, white);
    QuadBatchFlushSlot(LineBatch());
  };
  GetCameraPoint() = {5.0f, 0.0f};
  SetScreenConstants();
  SetWorldConstants();
  GetCameraPoint() = {100.0f, 100.0f};  // not written until a setting is chosen again
  drawLine();
  SetScreenConstants();
  drawLine();
  const std::vector<RecordedDraw>& draws = device().draws;
  ASSERT_EQ(draws.size(), 2u);
  EXPECT_THAT(draws[0].constants,
              ElementsAreArray({645.0f, 360.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}));
  EXPECT_THAT(draws[1].constants,
              ElementsAreArray({0.0f, 0.0f, 0.0f, 0.0f, 1.0f, 1.0f, 0.0f, 1.0f}));
}

}  // namespace
}  // namespace starvane::testing
