/*
 * Plays a scripted scene in the live object world and turns the result into one image. DrawScene
 * does the work inside the RenderGlFrame callback: it makes the display, has SetUpWorld bind the
 * tuning and build the pools, runs the caller's play function and then draws through a reduced set
 * of render hooks. The image is checked and saved after the callback returns. World, tuning and
 * hooks are global state, so the hooks are put back and the world is emptied before the function
 * ends.
 */
#include "tests/game_objects/scene_support.h"

#include <gtest/gtest.h>

#include <filesystem>

#include "game/core/arena.h"
#include "game/core/controllers.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/title_data.h"
#include "game/display/display_device.h"
#include "game/display/render_pass.h"
#include "game/effects/effects_tuning.h"
#include "game/effects/grid.h"
#include "game/effects/grid_drawing.h"
#include "game/effects/grid_tuning.h"
#include "game/effects/particle_pulls.h"
#include "game/effects/particles.h"
#include "game/objects/enemy_tuning.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "kiln/base/filesystem.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/gl_frame.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

void SetUpWorld(const TitleData& data) {
  SetRandomTuning(BindRandomTuning(data));
  SetArenaTuning(BindArenaTuning(data));
  SetInputTuning(BindInputTuning(data));
  SetParticleTuning(BindParticleTuning(data));
  SetEmitterTuning(BindEmitterTuning(data));
  SetParticlePullTuning(BindParticlePullTuning(data));
  SetObjectTuning(BindObjectTuning(data));
  SetEnemyTuning(BindEnemyTuning(data));
  SetGridTuning(BindGridTuning(data));
  // Simulation time is fixed at a sixtieth of a second per step, so a scene of 80 steps covers the
  // same 1.33 seconds on a fast or a slow machine.
  SetFrameStep(1.0f / 60.0f);
  ASSERT_TRUE(MakeParticlePool(GetDevice()));
  ASSERT_TRUE(MakeGrid(GetDevice()));
  ResetGridDrawing();
  ObjectWorld& world = GetObjectWorld();
  world.Reset();
  ASSERT_TRUE(world.InitGrids());
  InitControllers();
  GetGameFlowState().gameState = GameState::Playing;
  GetGameFlowState().gameMode = 0;
}

}  // namespace

kiln::gpu::Image DrawScene(const std::string& name, SceneGrid grid,
                           const std::function<void()>& play) {
  const kiln::gpu::Image frame = RenderGlFrame([&] {
    const TitleData data(BuiltTitleImage());
    // A failed ASSERT returns from the lambda, which is void as the macro requires. Both happen
    // before the hooks are replaced, so an early exit here leaves no reduced hooks behind.
    ASSERT_TRUE(MakeDisplay(data, VideoModeInfo{}, STARVANE_GAME_DATA));
    SetUpWorld(data);
    play();
    RenderPassHooks hooks = TitleRenderPassHooks();
    hooks.drawStarField = &Nothing;
    hooks.waitForGridStep = &Nothing;
    if (grid == SceneGrid::kHidden) {
      hooks.drawGrid = &NoGrid;
    }
    hooks.drawFloatingTexts = &Nothing;
    hooks.drawFrontEnd = &Nothing;
    hooks.paintCurrentScreen = &Nothing;
    hooks.drawFrontEndOverlay = &Nothing;
    SetRenderPassHooks(hooks);
    ResetFrameState();
    RenderFrame();
    // The hooks outlive this call, so a later drawing would lack its grid or front end if they
    // were not restored.
    SetRenderPassHooks(TitleRenderPassHooks());
  });
  EXPECT_FALSE(frame.rgba.empty());
  const std::filesystem::path output = kiln::filesystem::GetExecutableFolder() / "test-output";
  std::filesystem::create_directories(output);
  std::string error;
  EXPECT_TRUE(kiln::gpu::WritePngFile(output / (name + ".png"), frame.width, frame.height,
                                      frame.rgba, &error))
      << error;
  GetObjectWorld().Reset();
  return frame;
}

}  // namespace starvane::testing
