/*
 * Builds the game core anew for a test and drives it frame by frame without a real controller.
 * SetUp fixes the tunings, installs an input system over TestPads and resets the slots, tasks,
 * controllers and flow. A test then changes the pads and calls Frame, which polls before it
 * updates the flow so that the flow sees the new buttons. TearDown withdraws the input system
 * before the fixture destroys it.
 */
#include "tests/game_core/core_fixture.h"
#include "game/core/frame_step.h"

#include "game/core/achievements.h"
#include "game/core/arena.h"
#include "game/core/camera.h"
#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/game_flow.h"
#include "game/core/player_slots.h"
#include "game/core/random.h"
#include "game/online/live_task.h"

namespace starvane::testing {

bool TestPads::Read(uint32_t pad, kiln::input::PadState* state) {
  ++reads;
  // The copy would overwrite the caller's packet number with the pad's, so it is saved and put
  // back.
  uint32_t packet = state->packet_number;
  *state = pads[pad];
  state->packet_number = packet;
  return connected[pad];
}

void FrontEndScreens(MenuInput* input) {
  GameFlowState& flow = GetGameFlowState();
  if (flow.gameState == GameState::FrontEnd && (input->pressed & kMenuA) != 0) {
    RequestStartGame(input->controller, 0);
  } else if (flow.gameState == GameState::Paused && (input->pressed & kMenuA) != 0) {
    ResumeGame();
  } else if (flow.gameState == GameState::Paused && (input->pressed & kMenuBack) != 0) {
    flow.gameState = GameState::GameOver;  // the pause menu's quit
    flow.endReason = EndReason::Abandoned;
  }
}

void CoreTest::SetUp() {
  // Powers of two keep the expected values exact.
  SetInputTuning({.stickOffset = 0.0f,
                  .stickScaleX = 1.0f / 32768.0f,
                  .stickScaleY = -1.0f / 32768.0f,
                  .triggerScale = 1.0f / 256.0f});
  SetMenuTuning({.pressThreshold = 0.5f, .negativeThreshold = -0.5f});
  SetGameFlowTuning({.gameOverDelay = 1.0f});

  auto pads = std::make_unique<TestPads>();
  // Taken before the move; the input system owns the pads from then on.
  pads_ = pads.get();
  input_ = std::make_unique<kiln::input::InputSystem>(std::move(pads));
  kiln::input::SetActiveInputSystem(input_.get());

  for (int32_t i = 0; i < 4; ++i) {
    *GetPlayerSlot(i) = PlayerSlot{};
    ResetControlSettings(i);
  }
  GetPendingTasks() = PendingTasks{};
  InitControllers();
  InitGameFlow();
  SetFrameStep(0.25f);
  SetMenuHandler(nullptr);
  ClearCalls();
}

void CoreTest::TearDown() {
  kiln::input::SetActiveInputSystem(nullptr);
  GetPendingTasks() = PendingTasks{};
}

void CoreTest::Frame() {
  PollControllers();
  UpdateGameFlow();
}

}  // namespace starvane::testing
