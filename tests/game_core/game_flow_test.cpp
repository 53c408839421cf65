// The game-state machine: a scripted game from the front end and back, and the rules for
// pausing, ending and starting games.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "console/xam/xinput.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using namespace console::xam;
using testing::Calls;
using testing::ClearCalls;
using testing::CoreTest;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

class GameFlowTest : public CoreTest {
 protected:
  void SetUp() override {
    CoreTest::SetUp();
    // With this handler the recorded menu step also acts: A starts a game from the front end and
    // resumes a paused one, and B quits from the pause.
    testing::SetMenuHandler(testing::FrontEndScreens);
  }

  // Starts a first-mode game on controller 0.
  void StartGame() {
    // The request only moves the flow to Starting. The frame that follows carries out the start
    // and reaches Playing.
    RequestStartGame(0, 0);
    Frame();
    // A failed ASSERT leaves only this helper, so the calling test would still run on.
    ASSERT_EQ(GetGameFlowState().gameState, GameState::Playing);
    // Drops the calls recorded by the start, so a test sees only what it causes itself.
    ClearCalls();
  }
};

TEST_F(GameFlowTest, ScriptedGameThroughPauseResumeAndAbandon) {
  struct Step {
    uint16_t buttons;  // held on controller 0 in this frame
    GameState state;   // after the frame
    std::vector<std::string> calls;
  } script[] = {
      {0, GameState::FrontEnd, {"UpdateMenu(pressed=0x0)"}},
      // The press that starts the game is not seen again by the game's first step.
      {kXInputA,
       GameState::Playing,
       {"UpdateMenu(pressed=0x2)", "SetGameMusic(1)", "DeleteAllObjects", "AddArenaBorder",
        "ResetSpawnDirector"}},
      {kXInputA | kXInputStart,
       GameState::Paused,
       {"PlayPrimaryCue(27)", "ShowPauseMenu(1)", "UpdateMenu(pressed=0x0)"}},
      {0, GameState::Paused, {"UpdateMenu(pressed=0x0)"}},
      {kXInputA, GameState::Playing, {"UpdateMenu(pressed=0x2)", "ShowHudOnly"}},
      {0, GameState::Playing, {}},
      {kXInputStart,
       GameState::Paused,
       {"PlayPrimaryCue(27)", "ShowPauseMenu(1)", "UpdateMenu(pressed=0x0)"}},
      {kXInputB,
       GameState::FrontEnd,
       {"UpdateMenu(pressed=0x40)", "DeleteAllObjects", "SetGameMusic(0)", "ShowMainMenu(0)",
        "UpdateMenu(pressed=0x0)"}},
  };
  int frame = 0;
  for (const Step& step : script) {
    // The pad keeps these buttons until the next step replaces them. In the third step A is still
    // held from the second, so only START is new there, and the menu step after the pause gets
    // pressed=0x0: the press that pauses cannot also act on the pause menu.
    pads_->pads[0].buttons = step.buttons;
    ClearCalls();
    Frame();
    EXPECT_EQ(GetGameFlowState().gameState, step.state) << "frame " << frame;
    // The match is exact in content and order, so the empty list of a playing frame means that
    // nothing at all was recorded.
    EXPECT_THAT(Calls(), ElementsAreArray(step.calls)) << "frame " << frame;
    ++frame;
  }
  EXPECT_EQ(GetGameFlowState().endReason, EndReason::Abandoned);
}

TEST_F(GameFlowTest, StartResetsTheRunningGameRecord) {
  GameFlowState& flow = GetGameFlowState();
  // Stale values, each different from what a start sets, so a field the start forgot would show.
  flow.score = 1234;
  flow.lives = 0;
  flow.bombs = 7;
  flow.achievementBits = 0x10;
  flow.gameOverTimer = 5.0f;
  StartGame();
  EXPECT_EQ(flow.score, 0);
  EXPECT_EQ(flow.lives, 3);
  EXPECT_EQ(flow.bombs, 3);
  EXPECT_EQ(flow.achievementBits, 0u);
  EXPECT_EQ(flow.gameOverTimer, 0.0f);
  EXPECT_EQ(flow.playingController, 0);
}

TEST_F(GameFlowTest, SecondModeStartClearsTheFirstModeObjects) {
  // Mode 1 takes another start path: it still deletes all objects, but then starts the game world
  // and plays cue 36, where mode 0 adds the arena border and resets the spawn director.
  RequestStartGame(0, 1);
  Frame();
  EXPECT_EQ(GetGameFlowState().gameMode, 1);
  EXPECT_THAT(Calls(), ElementsAre("SetGameMusic(1)", "DeleteAllObjects", "StartGameWorld",
                                   "PlayPrimaryCue(36)"));
}

TEST_F(GameFlowTest, StartRequestsOutsideTheFrontEndOrWithoutAControllerAreIgnored) {
  GameFlowState& flow = GetGameFlowState();
  // Valid controllers are 0 to 3, so -1 and 4 are the nearest values on either side.
  for (int32_t controller : {-1, 4, 100}) {
    RequestStartGame(controller, 0);
    EXPECT_EQ(flow.gameState, GameState::FrontEnd) << controller;
  }
  // No frame runs after this request, so the flow stays in Starting and the next request meets a
  // state other than FrontEnd.
  RequestStartGame(3, 1);
  EXPECT_EQ(flow.gameState, GameState::Starting);
  EXPECT_EQ(flow.playingController, 3);
  // Controller 1 and mode 0 are valid in themselves, so only the state can be the reason that both
  // fields keep their values.
  RequestStartGame(1, 0);
  EXPECT_EQ(flow.playingController, 3) << "only from the front end";
  EXPECT_EQ(flow.gameMode, 1);
}

TEST_F(GameFlowTest, GameOverDelayEndsTheGameEvenInTheFrameThatPauses) {
  StartGame();
  GameFlowState& flow = GetGameFlowState();
  BeginGameOver();
  EXPECT_EQ(flow.gameOverTimer, 1.0f);
  EXPECT_EQ(flow.endReason, EndReason::OutOfLives);
  // A value other than the full delay of 1.0, so that a restart by the second call would be
  // visible.
  flow.gameOverTimer = 0.5f;
  BeginGameOver();
  EXPECT_EQ(flow.gameOverTimer, 0.5f) << "a running delay is kept";

  // Leaves 0.25, which the next frame's step uses up exactly.
  Frame();  // 0.5 - 0.25
  EXPECT_EQ(flow.gameState, GameState::Playing);
  ClearCalls();
  // START is pressed in the very frame in which the delay runs out, so both the pause and the end
  // of the game fall into it.
  pads_->pads[0].buttons = kXInputStart;
  Frame();  // runs out while pausing: 2 -> 3 -> 4 -> 0 in one frame
  EXPECT_EQ(flow.gameState, GameState::FrontEnd);
  // The pause menu is shown first, then the game is torn down. Because the reason was OutOfLives
  // the results screen opens, where an abandoned game goes to the main menu.
  EXPECT_THAT(Calls(),
              ElementsAre("PlayPrimaryCue(27)", "ShowPauseMenu(1)", "DeleteAllObjects",
                          "SetGameMusic(0)", "ShowResultsScreen", "UpdateMenu(pressed=0x0)"));
  EXPECT_EQ(flow.frontEndTimer, 0.0f);
  EXPECT_EQ(flow.endReason, EndReason::Abandoned) << "cleared for the next game";
}

TEST_F(GameFlowTest, LostControllerOrSystemUiPausesWithoutTheCue) {
  StartGame();
  GameFlowState& flow = GetGameFlowState();
  pads_->connected[0] = false;
  Frame();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  // A pause by START would put PlayPrimaryCue(27) in front of these two calls.
  EXPECT_THAT(Calls(), ElementsAre("ShowPauseMenu(1)", "UpdateMenu(pressed=0x0)"));

  // Reconnect before resuming: with the pad still missing the next frame would pause for that
  // reason, and the system UI case would prove nothing.
  pads_->connected[0] = true;
  ResumeGame();
  flow.systemUiShown = 1;
  ClearCalls();
  Frame();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  EXPECT_THAT(Calls(), ElementsAre("ShowPauseMenu(1)", "UpdateMenu(pressed=0x0)"));
}

TEST_F(GameFlowTest, PauseGamePausesOnlyARunningGame) {
  GameFlowState& flow = GetGameFlowState();
  PauseGame();
  EXPECT_EQ(flow.gameState, GameState::FrontEnd);
  EXPECT_TRUE(Calls().empty());

  StartGame();
  PauseGame();
  EXPECT_EQ(flow.gameState, GameState::Paused);
  // PauseGame is called directly and no frame runs, so no UpdateMenu follows in the list.
  EXPECT_THAT(Calls(), ElementsAre("ShowPauseMenu(1)")) << "no cue: only START's pause is heard";
  ClearCalls();
  PauseGame();
  EXPECT_TRUE(Calls().empty()) << "already paused";
  ResumeGame();
  EXPECT_EQ(flow.gameState, GameState::Playing);
}

TEST_F(GameFlowTest, RequestsInTheWrongStateAreIgnored) {
  GameFlowState& flow = GetGameFlowState();
  // All three requests meet the front end here. None may change the state, start the delay or
  // reach another subsystem.
  EndGame(EndReason::OutOfLives);
  BeginGameOver();
  ResumeGame();
  EXPECT_EQ(flow.gameState, GameState::FrontEnd);
  EXPECT_EQ(flow.gameOverTimer, 0.0f);
  EXPECT_TRUE(Calls().empty());

  StartGame();
  ResumeGame();
  EXPECT_TRUE(Calls().empty()) << "resume only from the pause";
  // A marker value: EndGame must leave it alone for an abandoned game.
  flow.frontEndTimer = 3.0f;
  EndGame(EndReason::Abandoned);
  // The state stays at GameOver because no frame has run since. The next frame would lead back to
  // the front end.
  EXPECT_EQ(flow.gameState, GameState::GameOver);
  EXPECT_EQ(flow.frontEndTimer, 3.0f) << "only a game out of lives resets the front-end clock";

  flow.gameState = static_cast<GameState>(7);
  Frame();
  EXPECT_TRUE(Calls().empty()) << "an unknown state dispatches nothing";
}

TEST_F(GameFlowTest, InitGameFlowSetsStartValuesAndOpensTheTitleScreen) {
  GameFlowState& flow = GetGameFlowState();
  // These fields start from values that differ from the expected ones, so each check proves a
  // write by InitGameFlow.
  flow.bestScoreA = 5;
  flow.attractOff = 0;
  flow.claimedController = 2;
  // The frame step is the opposite case: it must survive InitGameFlow unchanged.
  SetFrameStep(0.125f);
  InitGameFlow();
  EXPECT_EQ(flow.bestScoreA, 10000);
  EXPECT_EQ(flow.bestScoreB, 10000);
  EXPECT_EQ(flow.lives, 3);
  EXPECT_EQ(flow.bombs, 3);
  EXPECT_EQ(flow.claimedController, -1);
  EXPECT_EQ(flow.attractOff, 1);
  EXPECT_EQ(flow.gameState, GameState::FrontEnd);
  EXPECT_EQ(GetFrameStep(), 0.125f) << "the display set-up owns the frame step";
  EXPECT_THAT(Calls(), ElementsAre("ShowTitleScreen"));
}

}  // namespace
}  // namespace starvane
