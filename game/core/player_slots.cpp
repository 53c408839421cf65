/*
 * Keeps four sign-in records in one static array and answers the online questions by looking up
 * the game flow state's controller numbers in it.
 */
#include "game/core/player_slots.h"

#include <array>

#include "game/core/game_flow_state.h"

namespace starvane {
namespace {

std::array<PlayerSlot, 4> slots;

bool IsOnline(int32_t controller) {
  // The -1 test has to come first: GetPlayerSlot turns -1 into slot 0, which would report another
  // user's state.
  return controller != -1 && GetPlayerSlot(controller)->signinState == SigninState::SignedInOnline;
}

}  // namespace

PlayerSlot* GetPlayerSlot(int32_t index) {
  return &slots[index >= 0 && index <= 3 ? index : 0];
}

bool IsPlayerOnline() {
  return IsOnline(GetGameFlowState().claimedController);
}

bool IsActivePlayerOnline() {
  return IsOnline(GetGameFlowState().playingController);
}

bool IsSystemUiShown() {
  return GetGameFlowState().systemUiShown != 0;
}

}  // namespace starvane
