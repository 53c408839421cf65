/*
 * Keeps the one shared record in a function-local static, built on first use.
 */
#include "game/core/game_flow_state.h"

namespace starvane {

GameFlowState& GetGameFlowState() {
  static GameFlowState state;
  return state;
}

}  // namespace starvane
