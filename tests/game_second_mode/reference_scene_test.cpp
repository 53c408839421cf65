// The second mode's drawing on the gl plugin with the authored data: shots, shards of
// every speed, an enemy materialising and one settled, the craft and the arena border,
// then the same with a bomb's flash; compared with committed reference images.
#include <gtest/gtest.h>

#include "game/core/game_flow_state.h"
#include "game/display/render_pass.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/entity_step.h"
#include "game/second_mode/shards.h"
#include "game/second_mode/shots.h"
#include "game/second_mode/world_state.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

const std::vector<Point2> kDiamond = {{14, 0},  {0, 10},  {0, 10},  {-14, 0},
                                      {-14, 0}, {0, -10}, {0, -10}, {14, 0}};

void MakeScene() {
  ResetSecondModeWorld();
  const TitleData data(BuiltTitleImage());
  SetSecondModeTuning(BindSecondModeTuning(data, true));
  WorldDrawScale = 1.0f;
  auto enemy = [](Point2 at, Colour colour, uint32_t flags, float materialise) {
    auto* e = Add(new TestEntity("enemy", flags, at, 14.0f));
    e->shape = kDiamond;
    e->colour = colour;
    e->materialise = materialise;
    e->angle = 0.4f;
  };
  enemy({-300.0f, -150.0f}, {0.2f, 1.0f, 0.4f, 1.0f}, FlagEnemy, 1.0f);
  enemy({-150.0f, -150.0f}, {1.0f, 0.3f, 0.8f, 1.0f}, FlagEnemy | FlagMaterialising, 0.0f);
  enemy({0.0f, -150.0f}, {1.0f, 0.3f, 0.8f, 1.0f}, FlagEnemy | FlagMaterialising, 0.3f);
  auto* craft = new TestCraft;
  craft->shape = kDiamond;
  GetEntityLists().craft = craft;
  AddEntity(craft);
  for (int i = 0; i < 4; ++i) {
    auto* shot = Add(new PlayerShot);
    shot->position = {150.0f + 30.0f * i, -150.0f};
    shot->angle = 0.3f * i;
    shot->drawScale = 1.5f;
    shot->colour = {1.0f, 0.85f, 0.3f, 1.0f};
  }
  auto* homing = Add(new HomingShot);
  homing->position = {300.0f, -100.0f};
  homing->angle = -1.2f;
  homing->colour = {0.3f, 0.8f, 1.0f, 1.0f};
  // Debris of three speeds, a grey burst and shards at rest.
  SpawnDebris({-250.0f, 120.0f}, 40, 6.0f);
  SpawnDebris({0.0f, 150.0f}, 30, 2.0f);
  SpawnBurst(*craft, 40, 3.0f);
  craft->position = {250.0f, 60.0f};
  // A few frames spread the debris out and cool it.
  WorldFrameStep = 1.0f / 60.0f;
  for (int frame = 0; frame < 8; ++frame) {
    UpdateEntityList(GetEntityLists(), GetEntityLists().shards);
  }
  // Shards at rest (they would die in their next update).
  for (int i = 0; i < 5; ++i) {
    auto* still = Add(new Shard);
    still->position = {250.0f + 20.0f * i, 150.0f};
    still->colour = {1.0f, 0.6f, 0.1f, 1.0f};
  }
}

kiln::gpu::Image RenderScene(bool bombFlash) {
  return RenderGlFrame([bombFlash] {
    const TitleData data(BuiltTitleImage());
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    MakeScene();
    BombFlash = bombFlash ? 1 : 0;
    SetRenderPassHooks(SecondModeHooks());
    ResetFrameState();
    GetGameFlowState().gameMode = 1;
    GetGameFlowState().gameState = GameState::Playing;
    RenderFrame();
    SetRenderPassHooks(TitleRenderPassHooks());
    ClearEntityLists(GetEntityLists());
  });
}

TEST(SecondModeReferenceFrame, TheWorldAndItsBorderMatchTheReference) {
  const kiln::gpu::Image frame = RenderScene(false);
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "second_mode", 8, 1000), "");
}

TEST(SecondModeReferenceFrame, ABombFlashesTheArenaWhite) {
  const kiln::gpu::Image frame = RenderScene(true);
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "second_mode_flash", 8, 1000), "");
}

}  // namespace
}  // namespace starvane::testing
