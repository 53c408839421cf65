// Sign-in changes of the four controller slots: what the platform reports now, and what
// the title does when a slot's user comes or goes.
#pragma once

#include <array>
#include <cstdint>

namespace starvane {

// The platform's answers for one slot.
struct SlotSignin {
  uint64_t userId = 0;       // 0 when the slot has no user or the query failed
  uint32_t signinState = 0;  // the platform's sign-in state word
};
using SigninSnapshot = std::array<SlotSignin, 4>;

// For each slot whose user came or went: its sign-in state cleared, the running game
// ended (the playing slot) or the main menu opened (the claimed slot, out of a game), its
// control settings reset, and its saved settings requested when a user is signed in.
// A slot that stays empty is left alone, and a user switch without an empty slot in
// between only refreshes the sign-in state. Then every slot takes its sign-in state.
void ApplySigninChange(const SigninSnapshot& now);

}  // namespace starvane
