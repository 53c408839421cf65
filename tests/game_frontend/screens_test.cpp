// The front end outside a game, driven by pads through the game flow: the main menu,
// the mode select that starts a game, the dialogs, the exit confirmation.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/player_slots.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/online/leaderboard_painter.h"
#include "game/online/leaderboard_screen.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::ElementsAre;
using ::testing::IsEmpty;
using ::testing::IsSupersetOf;

// Drives the menus through whole frames with simulated pad presses, then reads the open menu, the
// game flow state and the ordered record of outside calls. Setup gets past the title screen and
// empties that record, so a test begins on the main menu with nothing logged. A test clears the
// record again just before the step it checks, because the matchers compare the entire list in
// order. Item handlers are called directly where a case needs a controller number that no pad can
// supply.
class ScreensTest : public FrontEndTest {
 protected:
  void SetUp() override {
    FrontEndTest::SetUp();
    PassTitleScreen();
    ClearCalls();
  }
  // Cursors are stored per menu id, so the value follows whichever menu is open now; after a tap
  // that changes menus it is the new menu's row.
  int32_t Cursor() const { return GetMenu().cursors[GetMenuId()]; }
  // Moves the current list's cursor down `rows` rows with pad `pad`.
  void Down(uint32_t pad, int rows) {
    // One tap per row: from row 0, four taps reach row 4, the last of the main menu's five.
    for (int i = 0; i < rows; ++i) {
      Tap(pad, kPadDown);
    }
  }
};

TEST_F(ScreensTest, MainMenuHasItsFiveEntriesAndNoClaimedController) {
  const Menu& menu = GetMenu();
  // A painter's address serves as the identity of the installed screen, here and in the other
  // tests.
  EXPECT_EQ(menu.painter, &DrawMainMenu);
  EXPECT_EQ(menu.backHandler, nullptr);
  EXPECT_EQ(menu.inputHandler, nullptr);
  // Fatal on mismatch, because the loop below indexes five items.
  ASSERT_EQ(menu.itemCount, 5);
  const uint32_t labels[] = {1, 3, 54, 5, 7};
  // Paired with the labels by index: row 4 is label 7 with the exit handler.
  const MenuHandler handlers[] = {&PlayMenuItem, &LeaderboardsMenuItem, &ShowAchievements,
                                  &EnterOptionsMenu, &ExitMenuItem};
  for (int i = 0; i < 5; ++i) {
    EXPECT_EQ(menu.items[i].label, labels[i]);
    EXPECT_EQ(menu.items[i].handler, handlers[i]);
  }
  EXPECT_EQ(GetGameFlowState().claimedController, -1);
}

TEST_F(ScreensTest, PlayOnTheThirdPadStartsTheSecondModeForIt) {
  // Pads count from 0, so 2 is the third pad. The cursor already stands on Play, and choosing it
  // is what claims the pad.
  Tap(2, kPadA);
  EXPECT_EQ(GetMenuId(), kMenuModeSelect);
  EXPECT_EQ(GetGameFlowState().claimedController, 2);
  // Row 1 is the second mode, which is why both the game mode and the leaderboard table below
  // become 1.
  Down(2, 1);
  ClearCalls();
  // A press followed by exactly one frame shows that the choice and the start of the world happen
  // within that frame.
  pads_->Press(2, kPadA);
  Frame();
  const GameFlowState& flow = GetGameFlowState();
  EXPECT_EQ(flow.gameState, GameState::Playing);
  EXPECT_EQ(flow.gameMode, 1);
  EXPECT_EQ(flow.playingController, 2);
  EXPECT_EQ(flow.leaderboardTable, 1u);
  EXPECT_EQ(flow.claimedController, 2);
  // The select sound, then the starting step of the second mode in the same frame.
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(27)", "SetGameMusic(1)", "DeleteAllObjects",
                                   "StartGameWorld", "PlayPrimaryCue(36)"));
  const Menu& menu = GetMenu();
  EXPECT_EQ(menu.painter, &DrawGameHud);
  EXPECT_EQ(menu.itemCount, 0);
  EXPECT_EQ(menu.menuId, kMenuSubScreen);
}

TEST_F(ScreensTest, ModeSelectReopensOnItsLastModeButNeverOnBack) {
  Tap(0, kPadA);
  EXPECT_EQ(Cursor(), 0);
  // The second mode is only highlighted here, then left with B. The list still reopens on it, so
  // highlighting is enough to be remembered.
  Down(0, 1);
  ClearCalls();
  Tap(0, kPadB);
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));

  Tap(0, kPadA);
  EXPECT_EQ(Cursor(), 1) << "reopens on the second mode";
  // From row 1 this reaches row 2, the back entry. Choosing it with A plays cue 26, as B does,
  // instead of the select cue 27.
  Down(0, 1);
  ClearCalls();
  Tap(0, kPadA);
  EXPECT_EQ(GetMenuId(), kMenuMain);
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)")) << "the back entry sounds as back";

  // The list was left on row 2, and it reopens on row 0 rather than on the mode highlighted before
  // that.
  Tap(0, kPadA);
  EXPECT_EQ(Cursor(), 0) << "never reopens on the back entry";
}

TEST_F(ScreensTest, ExitConfirmationOpensOnNoAndReturnsToTheLastEntry) {
  Down(0, 4);
  Tap(0, kPadA);
  EXPECT_EQ(GetMenu().painter, &DrawExitConfirm);
  EXPECT_EQ(GetMenu().backHandler, &ReturnToMainMenu);
  // Row 0 is No, so a second A press goes back instead of exiting.
  EXPECT_EQ(Cursor(), 0);
  EXPECT_EQ(GetMenu().items[0].label, 33u);
  EXPECT_EQ(GetMenu().items[1].label, 32u);

  // A leaves because the cursor stands on No, B because of the back handler. The last tap of each
  // round reopens the confirmation, which the next round and the steps after the loop depend on.
  for (uint16_t leave : {kPadA, kPadB}) {
    ClearCalls();
    Tap(0, leave);
    EXPECT_EQ(GetMenuId(), kMenuMain);
    EXPECT_EQ(Cursor(), 4) << "the main menu reopens on Exit";
    EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(26)"));
    Tap(0, kPadA);
    EXPECT_EQ(GetMenu().painter, &DrawExitConfirm);
    EXPECT_EQ(Cursor(), 0) << "and the confirmation again on No";
  }

  // The loop left the confirmation open on No, so one row down is Yes.
  Down(0, 1);
  ClearCalls();
  pads_->Press(0, kPadA);
  // A launch surfaces as an exception thrown out of the frame, so a normal return means that
  // nothing was launched.
  try {
    Frame();
    ADD_FAILURE() << "Yes returned";
  } catch (const LaunchRequested& launch) {
    EXPECT_EQ(launch.path, "system:\\menu");
  }
  // The launch call is logged before the exception leaves the frame, so it is still in the record
  // here.
  EXPECT_THAT(Calls(), ElementsAre("PlayPrimaryCue(27)", "XLaunchNewImage(system:\\menu,0)"));
}

TEST_F(ScreensTest, AchievementsOpenForASignedInUserElseTheSignIn) {
  *GetPlayerSlot(1) = PlayerSlot{.userId = 7, .signinState = SigninState::SignedInOnline};
  *GetPlayerSlot(2) = PlayerSlot{.userId = 8, .signinState = SigninState::SignedInLocally};
  // Slots 1 and 2 are signed in, one online and one locally, and both count. Slots 0 and 3 get the
  // sign-in with the same arguments whichever pad asked. -1 and 4 lie just outside the four slots
  // and must do nothing.
  struct Case {
    int32_t controller;
    std::vector<std::string> calls;
  } const cases[] = {
      {0, {"XShowSigninUI(1,0)"}},
      {1, {"XShowAchievementsUI(1)"}},
      {2, {"XShowAchievementsUI(2)"}},
      {3, {"XShowSigninUI(1,0)"}},
      {-1, {}},
      {4, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.controller);
    ClearCalls();
    MenuInput input{.controller = c.controller};
    ShowAchievements(&input);
    EXPECT_THAT(Calls(), ::testing::ElementsAreArray(c.calls));
    EXPECT_EQ(GetMenuId(), kMenuMain) << "the menu stays";
  }
}

TEST_F(ScreensTest, LeaderboardsInstallTheBrowserAndClaimOutsideAGame) {
  MenuInput none{.controller = -1};
  LeaderboardsMenuItem(&none);
  PlayMenuItem(&none);
  EXPECT_EQ(GetMenuId(), kMenuMain) << "no controller, no screen";
  EXPECT_THAT(Calls(), IsEmpty());

  GameFlowState& flow = GetGameFlowState();
  for (GameState state : {GameState::FrontEnd, GameState::Paused}) {
    ClearCalls();
    flow.gameState = state;
    flow.claimedController = -1;
    // A stale cursor and an unclaimed controller are planted first, so that the reset to 0 and the
    // claim show up as changes.
    GetMenu().cursors[kMenuSubScreen] = 2;
    MenuInput input{.controller = 3};
    LeaderboardsMenuItem(&input);
    const Menu& menu = GetMenu();
    EXPECT_EQ(menu.menuId, kMenuSubScreen);
    EXPECT_EQ(menu.itemCount, 0);
    EXPECT_EQ(menu.inputHandler, &LeaderboardScreenInput);
    EXPECT_EQ(menu.painter, &DrawLeaderboardScreen);
    EXPECT_EQ(menu.backHandler, nullptr);
    EXPECT_EQ(menu.cursors[kMenuSubScreen], 0);
    // While paused the claim stays as it was; only the front end hands it to the pad that chose
    // the entry.
    EXPECT_EQ(flow.claimedController, state == GameState::FrontEnd ? 3 : -1);
    EXPECT_THAT(Calls(), ElementsAre("OpenLeaderboards"));
  }
}

TEST_F(ScreensTest, ModeChoiceStartsNoGameOutsideTheFrontEndOrWithoutAController) {
  GameFlowState& flow = GetGameFlowState();
  struct Case {
    GameState state;
    int32_t controller;
  } const cases[] = {{GameState::Paused, 1}, {GameState::FrontEnd, -1}, {GameState::FrontEnd, 4}};
  for (const Case& c : cases) {
    flow.gameState = c.state;
    // Cleared every round, otherwise the 1 left by the round before would satisfy the table check.
    flow.leaderboardTable = 0;
    flow.gameMode = 0;
    ShowModeSelect();
    MenuInput input{.controller = c.controller};
    SelectModeB(&input);
    EXPECT_EQ(flow.gameState, c.state);
    EXPECT_EQ(flow.gameMode, 0);
    EXPECT_EQ(flow.leaderboardTable, 1u) << "the table is set in any case";
    EXPECT_EQ(GetMenu().painter, &DrawGameHud) << "and so is the HUD";
  }
}

TEST_F(ScreensTest, MainMenuCursorResetsOnlyWhenAsked) {
  // Written straight into the array while the menu is open, so reopening with 0 must leave it
  // alone and reopening with 1 must clear it.
  GetMenu().cursors[kMenuMain] = 3;
  ShowMainMenu(0);
  EXPECT_EQ(Cursor(), 3);
  ShowMainMenu(1);
  EXPECT_EQ(Cursor(), 0);
}

}  // namespace
}  // namespace starvane::testing
