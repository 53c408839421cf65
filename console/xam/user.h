// Users and the system's settings: the users signed in on the four slots, the system
// language, the media player (the title always plays its own music), user context
// values, and the two start-up calls of the online services, which this console does not
// offer.
//
// With the online_profiles flag (the default) the slots' users come from the online
// store: a slot bound to a profile is signed in online (2), the others are not signed in;
// a new store binds "PLAYER 1" to slot 0. Without it one local user is signed in locally
// on slot 0 and slots 1 to 3 have no user. A change of the flag posts a sign-in change.
#pragma once

#include <cstdint>

#include "kiln/online/online_store.h"

namespace console::xam {

// The id of the user signed in on slot 0 without online profiles, and of a new store's
// first profile.
constexpr uint64_t kLocalUserXuid = kiln::online::kLocalUserXuid;

// kErrorSuccess with the slot's user id, kErrorNoSuchUser for an empty slot,
// kErrorInvalidParameter for a slot outside 0..3.
uint32_t XUserGetXUID(uint32_t user_index, uint64_t* xuid);
// 0 not signed in, 1 signed in locally, 2 signed in online.
uint32_t XUserGetSigninState(uint32_t user_index);
// Accepted and logged (debug); kErrorSuccess.
uint32_t XUserSetContext(uint32_t user_index, uint32_t context_id, uint32_t value);
uint32_t XGetLanguage();
// kErrorSuccess; `title_has_control` is 1 while no music of the user's own plays.
uint32_t XMPTitleHasPlaybackControl(uint32_t* title_has_control);

// Start-up calls of the online services; both answer that the service is unavailable.
uint32_t StartupSystemCall(uint32_t argument);
uint32_t InitOnlineRequestTable(uint32_t first, uint32_t second);

// True while the users come from the online store.
bool UsesOnlineProfiles();

}  // namespace console::xam
