// The users signed in on the four controller slots, as the sign-in handling keeps them.
#pragma once

#include <cstdint>

namespace starvane {

enum class SigninState : uint32_t {
  NotSignedIn = 0,
  SignedInLocally = 1,
  SignedInOnline = 2,
};

struct PlayerSlot {
  uint64_t userId = 0;  // the platform's id of the slot's user; 0 when none
  SigninState signinState = SigninState::NotSignedIn;
  uint32_t reserved = 0;
};

// The slot of `index`; an index outside 0..3 gives slot 0.
PlayerSlot* GetPlayerSlot(int32_t index);
// The claimed controller's user is signed in online (false when none is claimed).
bool IsPlayerOnline();
// The same for the playing controller.
bool IsActivePlayerOnline();
bool IsSystemUiShown();

}  // namespace starvane
