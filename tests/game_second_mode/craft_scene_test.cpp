// The craft drawn on the gl plugin with the authored data, shielded and unshielded, with
// a volley of each weapon kind in flight; compared with committed reference images.
#include <gtest/gtest.h>

#include <cmath>

#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "game/display/render_pass.h"
#include "game/second_mode/entity_drawing.h"
#include "game/second_mode/world_state.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

// The craft at the centre has fired one volley of each weapon kind, kind k towards a
// quarter turn k (the upgraded volley for kinds 2 and 3), moving up-right.
void MakeCraftScene(bool shielded) {
  ResetSecondModeWorld();
  const TitleData data(BuiltTitleImage());
  SetSecondModeTuning(BindSecondModeTuning(data, true));
  BuildCraftShapes();
  WorldDrawScale = 1.0f;
  WorldFrameStep = 1.0f / 60.0f;
  InitControllers();
  SetInputTuning({.stickScaleX = 1.0f / 32768.0f, .stickScaleY = 1.0f / 32768.0f});
  GetGameFlowState().playingController = 0;
  auto& pad = GetController(0)->platformState.gamepad;
  pad = {};
  pad.thumbLX = 16000;
  pad.thumbLY = 16000;
  auto* craft = new Craft;
  GetEntityLists().craft = craft;
  AddEntity(craft);
  craft->angle = 0.6f;
  craft->shield = shielded ? 2.0f : 0.0f;
  for (int32_t kind = 0; kind < 4; ++kind) {
    const float aim = 0.3f + 1.5707964f * static_cast<float>(kind);
    pad.thumbRX = static_cast<int16_t>(30000.0f * std::cos(aim));
    pad.thumbRY = static_cast<int16_t>(30000.0f * std::sin(aim));
    craft->weaponKind = kind;
    craft->weaponUpgraded = kind >= 2 ? 1 : 0;
    craft->fireCooldown = 0.0f;
    craft->Update();
    craft->position = {};
  }
  // Let the shots leave the craft.
  for (Entity* shot = GetEntityLists().shots.head; shot != nullptr; shot = shot->next) {
    shot->position.x += 8.0f * shot->velocity.x;
    shot->position.y += 8.0f * shot->velocity.y;
  }
}

kiln::gpu::Image RenderCraftScene(bool shielded) {
  return RenderGlFrame([shielded] {
    const TitleData data(BuiltTitleImage());
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    MakeCraftScene(shielded);
    SetRenderPassHooks(SecondModeHooks());
    ResetFrameState();
    GetGameFlowState().gameMode = 1;
    GetGameFlowState().gameState = GameState::Playing;
    RenderFrame();
    SetRenderPassHooks(TitleRenderPassHooks());
    ClearEntityLists(GetEntityLists());
  });
}

TEST(CraftReferenceFrame, TheCraftAndAVolleyOfEachKindMatchTheReference) {
  for (bool shielded : {false, true}) {
    const kiln::gpu::Image frame = RenderCraftScene(shielded);
    ASSERT_FALSE(frame.rgba.empty());
    EXPECT_EQ(CompareWithReference(
                  frame, shielded ? "second_mode_craft_shielded" : "second_mode_craft", 8, 1000),
              "");
  }
}

}  // namespace
}  // namespace starvane::testing
