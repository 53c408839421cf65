// Scenes of the authored effects through the render pass on the gl plugin, compared with
// committed reference images: a burst in each palette colour and a white series a moment
// after they were emitted, over the star field; and the bent grid with its walls.
#include <gtest/gtest.h>

#include "game/core/arena.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/display/display_device.h"
#include "game/display/render_pass.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/grid.h"
#include "game/effects/grid_drawing.h"
#include "game/effects/grid_simulation.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/particle_buffers.h"
#include "game/effects/particles.h"
#include "game/effects/star_field.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

constexpr int kUpdates = 20;

RenderPassHooks EffectsHooks() {
  RenderPassHooks h;
  h.drawObjectLists = &Nothing;
  h.drawShards = &Nothing;
  h.drawEntities = &Nothing;
  h.particles = &GetParticleVertexData;
  h.drawStarField = &DrawStarField;
  h.waitForGridStep = &Nothing;
  h.drawGrid = &NoGrid;
  h.drawArenaBorder = &Nothing;
  h.drawFloatingTexts = &Nothing;
  h.drawFrontEnd = &Nothing;
  h.paintCurrentScreen = &Nothing;
  h.drawFrontEndOverlay = &Nothing;
  return h;
}

void EmitScene(const EmitterTuning& emitters) {
  const Point2 still{};
  for (int k = 0; k < 6; ++k) {
    const Point2 at{-330.0f + 330.0f * float(k % 3), k < 3 ? -150.0f : 150.0f};
    SpawnParticleBurst(&at, &still, 12, 3.0f, emitters.paletteRed[k], emitters.paletteGreen[k],
                       emitters.paletteBlue[k]);
  }
  const Point2 centre{};
  EmitParticleSeries(&centre, 400);
}

TEST(EffectsFrame, BurstsSeriesAndStarsMatchTheReference) {
  const kiln::gpu::Image frame = RenderGlFrame([] {
    const TitleData data(BuiltTitleImage());
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    SetRandomTuning(BindRandomTuning(data));
    SetArenaTuning(BindArenaTuning(data));
    SetParticleTuning(BindParticleTuning(data));
    const EmitterTuning emitters = BindEmitterTuning(data);
    SetEmitterTuning(emitters);
    SetStarFieldTuning(BindStarFieldTuning(data));
    ASSERT_TRUE(MakeParticlePool(GetDevice()));
    ResetStarField();
    SetStarFieldFade(1.0f);
    EmitScene(emitters);
    for (int i = 0; i < kUpdates; ++i) {
      UpdateParticles();
    }
    SetRenderPassHooks(EffectsHooks());
    GetGameFlowState().gameMode = 0;
    GetGameFlowState().gameState = GameState::FrontEnd;
    ResetFrameState();
    RenderFrame();
    SetRenderPassHooks(TitleRenderPassHooks());
  });
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "effects", 8, 1000), "");
}

// The grid faded in, bent by a bomb blast and a pushing ship for a few steps, with the
// arena walls stored twice, over the stars.
TEST(EffectsFrame, BentGridAndWallsMatchTheReference) {
  const kiln::gpu::Image frame = RenderGlFrame([] {
    const TitleData data(BuiltTitleImage());
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    SetRandomTuning(BindRandomTuning(data));
    SetStarFieldTuning(BindStarFieldTuning(data));
    SetGridTuning(BindGridTuning(data));
    ASSERT_TRUE(MakeGrid(GetDevice()));
    ClearGridWalls();
    ResetGridDrawing();
    AddArenaBorder();
    AddArenaBorder();
    ResetStarField();
    SetStarFieldFade(1.0f);
    GridInfluences bend;
    bend.Clear();
    bend.hasBomb = bend.hasPushingShip = true;
    bend.bomb = {-200.0f, 60.0f};
    bend.pushingShip = {220.0f, -90.0f};
    for (int i = 0; i < 12; ++i) {
      StepGrid(GridPoints(), bend, GetGridTuning());
    }
    for (int i = 0; i < 60; ++i) {  // a second of fading in
      DrawGrid(true);
    }
    RenderPassHooks hooks = EffectsHooks();
    hooks.drawGrid = &DrawGrid;
    SetRenderPassHooks(hooks);
    GetGameFlowState().gameMode = 0;
    GetGameFlowState().gameState = GameState::Playing;
    ResetFrameState();
    RenderFrame();
    SetRenderPassHooks(TitleRenderPassHooks());
  });
  ASSERT_FALSE(frame.rgba.empty());
  EXPECT_EQ(CompareWithReference(frame, "grid", 8, 1000), "");
}

}  // namespace
}  // namespace starvane::testing
