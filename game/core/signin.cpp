/*
 * Compares each slot's stored user with a fresh snapshot and acts on the slots that went from
 * empty to occupied or back. The first loop stores the users and carries out the side effects; the
 * second stores the sign-in states.
 */
#include "game/core/signin.h"

#include "game/core/control_settings.h"
#include "game/core/game_flow_state.h"
#include "game/core/online_requests.h"
#include "game/core/player_slots.h"
#include "game/frontend/screens.h"

namespace starvane {
namespace {

SigninState StateOf(uint32_t platform) {
  switch (platform) {
    case 1:
      return SigninState::SignedInLocally;
    case 2:
      return SigninState::SignedInOnline;
    default:
      return SigninState::NotSignedIn;
  }
}

}  // namespace

void ApplySigninChange(const SigninSnapshot& now) {
  GameFlowState& flow = GetGameFlowState();
  for (int32_t i = 0; i < static_cast<int32_t>(now.size()); ++i) {
    PlayerSlot* slot = GetPlayerSlot(i);
    uint64_t old_user = slot->userId;
    uint64_t new_user = now[i].userId;
    // Stored before the early exits, so a direct switch from one user to another is remembered
    // too.
    slot->userId = new_user;
    if (old_user == 0 && new_user == 0) {
      continue;  // still empty: nothing happened to this slot's player
    }
    if (old_user != 0 && new_user != 0) {
      continue;
    }
    slot->signinState = SigninState::NotSignedIn;
    if (flow.InGame()) {
      if (i == flow.playingController) {
        flow.gameState = GameState::GameOver;
        flow.endReason = EndReason::Abandoned;
      }
    } else if (i == flow.claimedController) {
      ShowMainMenu(0);
    }
    ResetControlSettings(i);
    // Tests the snapshot, because the slot's own state was cleared above and is not filled in
    // again until the second loop.
    if (StateOf(now[i].signinState) != SigninState::NotSignedIn) {
      QueueProfileReadTask(i);
    }
  }
  for (int32_t i = 0; i < static_cast<int32_t>(now.size()); ++i) {
    GetPlayerSlot(i)->signinState = StateOf(now[i].signinState);
  }
}

}  // namespace starvane
