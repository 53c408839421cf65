// Sign-in changes: users coming and going on the four slots.
#include <gtest/gtest.h>

#include <gmock/gmock.h>

#include "game/core/control_settings.h"
#include "game/core/game_flow.h"
#include "game/core/player_slots.h"
#include "game/core/signin.h"
#include "game/online/profile_tasks.h"
#include "tests/game_core/core_fixture.h"

namespace starvane {
namespace {

using testing::Calls;
using testing::CoreTest;
using ::testing::ElementsAre;

// Two different non-zero ids; Users() takes 0 as a slot without a user.
constexpr uint64_t kUserA = 0x0009000000000001ull;
constexpr uint64_t kUserB = 0x0009000000000002ull;

// Drives ApplySigninChange with snapshots of all four slots. The outcome depends on what the
// previous snapshot left, so most tests apply one to set the scene and a second to cause the
// change they check.
class SigninTest : public CoreTest {
 protected:
  // Slots with the given users, all signed in locally.
  static SigninSnapshot Users(uint64_t s0, uint64_t s1, uint64_t s2, uint64_t s3) {
    SigninSnapshot snapshot;
    uint64_t users[] = {s0, s1, s2, s3};
    for (int i = 0; i < 4; ++i) {
      // Gives state 1 to a slot with a user and 0 to an empty one. Tests that need another state
      // overwrite the entry afterwards.
      snapshot[i] = SlotSignin{users[i], users[i] != 0 ? 1u : 0u};
    }
    return snapshot;
  }

  // Walks the pending list from its head and keeps the user index of each profile read, skipping
  // other kinds of task. Nothing is removed, so reads queued by earlier sign-in changes in the
  // same test are still counted.
  static std::vector<int32_t> ProfileReads() {
    std::vector<int32_t> users;
    for (LiveTask* t = GetPendingTasks().head.get(); t != nullptr; t = t->next.get()) {
      if (auto* read = dynamic_cast<ReadControlsTask*>(t)) {
        users.push_back(read->userIndex);
      }
    }
    return users;
  }
};

TEST_F(SigninTest, SignInsResetSettingsAndReadProfilesInSlotOrder) {
  // Both settings are moved off their defaults first, so the checks below can tell a reset (0.25
  // to 1, 0x07 to 0x02) from values that were never touched.
  GetControlSettings(0)->musicVolume = 0.25f;
  GetControlSettings(3)->schemeBits = 0x07;
  ApplySigninChange(Users(kUserA, 0, 0, kUserB));
  EXPECT_EQ(GetPlayerSlot(0)->userId, kUserA);
  EXPECT_EQ(GetPlayerSlot(3)->userId, kUserB);
  EXPECT_EQ(GetPlayerSlot(0)->signinState, SigninState::SignedInLocally);
  EXPECT_EQ(GetControlSettings(0)->musicVolume, 1.0f);
  EXPECT_EQ(GetControlSettings(3)->schemeBits, 0x02u);
  EXPECT_THAT(ProfileReads(), ElementsAre(0, 3));
}

TEST_F(SigninTest, PlayingUserSigningOutEndsTheGame) {
  // Slot 0 needs a user first; otherwise the empty snapshot below would be no change at all.
  ApplySigninChange(Users(kUserA, 0, 0, 0));
  GameFlowState& flow = GetGameFlowState();
  flow.gameState = GameState::Playing;
  flow.playingController = 0;
  ApplySigninChange(Users(0, 0, 0, 0));
  EXPECT_EQ(flow.gameState, GameState::GameOver);
  EXPECT_EQ(flow.endReason, EndReason::Abandoned);
  EXPECT_EQ(GetPlayerSlot(0)->signinState, SigninState::NotSignedIn);
  EXPECT_TRUE(Calls().empty()) << "the game-over step opens the main menu";
}

TEST_F(SigninTest, ClaimedUserSigningOutInTheFrontEndReturnsToTheMainMenu) {
  ApplySigninChange(Users(0, kUserA, 0, 0));
  // Controller 1 is claimed but no game is running, so the menu opens within the sign-in change
  // itself, unlike in the test above.
  SetClaimedController(1);
  ApplySigninChange(Users(0, 0, 0, 0));
  EXPECT_THAT(Calls(), ElementsAre("ShowMainMenu(0)"));
}

// A slot that has no user before and after a notification is unchanged: a game played on
// a controller without a profile goes on, and its settings stay.
TEST_F(SigninTest, EmptySlotsAreLeftAlone) {
  GameFlowState& flow = GetGameFlowState();
  flow.gameState = GameState::Playing;
  flow.playingController = 1;
  GetControlSettings(1)->effectsVolume = 0.5f;
  ApplySigninChange(Users(kUserA, 0, 0, 0));
  // The same snapshot again: slot 0 keeps its user, so this must not queue a second profile read.
  ApplySigninChange(Users(kUserA, 0, 0, 0));
  EXPECT_EQ(flow.gameState, GameState::Playing);
  EXPECT_EQ(GetControlSettings(1)->effectsVolume, 0.5f);

  // The same rule outside a game: claimed slot 2 was empty and stays empty, so the main menu is
  // not opened.
  flow.gameState = GameState::FrontEnd;
  SetClaimedController(2);
  ApplySigninChange(Users(kUserA, 0, 0, 0));
  EXPECT_TRUE(Calls().empty());
  EXPECT_THAT(ProfileReads(), ElementsAre(0)) << "only the first sign-in of slot 0";
}

// Slot 0 goes from one user straight to another. The id and state follow, but the settings are not
// reset and no new read is queued: 0x05 stays, and the one read listed is from the first sign-in.
TEST_F(SigninTest, UserSwitchWithoutAnEmptySlotOnlyRefreshesTheState) {
  ApplySigninChange(Users(kUserA, 0, 0, 0));
  GetControlSettings(0)->schemeBits = 0x05;
  SigninSnapshot online = Users(kUserB, 0, 0, 0);
  online[0].signinState = 2;
  online[2].signinState = 7;  // not a state of an empty slot: counts as not signed in
  ApplySigninChange(online);
  EXPECT_EQ(GetPlayerSlot(0)->userId, kUserB);
  EXPECT_EQ(GetPlayerSlot(0)->signinState, SigninState::SignedInOnline);
  EXPECT_EQ(GetPlayerSlot(2)->signinState, SigninState::NotSignedIn);
  EXPECT_EQ(GetControlSettings(0)->schemeBits, 0x05u);
  EXPECT_THAT(ProfileReads(), ElementsAre(0));
}

TEST_F(SigninTest, OnlineChecksFollowTheClaimedAndPlayingSlots) {
  SigninSnapshot snapshot = Users(kUserA, kUserB, 0, 0);
  snapshot[1].signinState = 2;
  ApplySigninChange(snapshot);
  GameFlowState& flow = GetGameFlowState();
  // The slots hold a local user, an online user and two empty places; -1 and 5 lie outside the
  // four slots. Only controller 1 may count as online.
  struct Case {
    int32_t controller;
    bool online;
  } cases[] = {{-1, false}, {0, false}, {1, true}, {2, false}, {5, false}};
  for (const Case& c : cases) {
    flow.claimedController = c.controller;
    flow.playingController = c.controller;
    EXPECT_EQ(IsPlayerOnline(), c.online) << c.controller;
    EXPECT_EQ(IsActivePlayerOnline(), c.online) << c.controller;
  }
  // An index outside 0 to 3 answers slot 0, not null.
  EXPECT_EQ(GetPlayerSlot(-3), GetPlayerSlot(0));
  EXPECT_EQ(GetPlayerSlot(4), GetPlayerSlot(0));
}

}  // namespace
}  // namespace starvane
