// Users and the system's settings: one local user, signed in locally on slot 0; the
// system language; the media player (the title always plays its own music); and the two
// start-up calls of the online services, which this console does not offer.
#pragma once

#include <cstdint>

namespace console::xam {

// The id of the user signed in on slot 0.
constexpr uint64_t kLocalUserXuid = 0x0009000053560001ull;

// kErrorSuccess with the slot's user id, kErrorNoSuchUser for an empty slot,
// kErrorInvalidParameter for a slot outside 0..3.
uint32_t XUserGetXUID(uint32_t user_index, uint64_t* xuid);
// 0 not signed in, 1 signed in locally, 2 signed in online.
uint32_t XUserGetSigninState(uint32_t user_index);
uint32_t XGetLanguage();
// kErrorSuccess; `title_has_control` is 1 while no music of the user's own plays.
uint32_t XMPTitleHasPlaybackControl(uint32_t* title_has_control);

// Start-up calls of the online services; both answer that the service is unavailable.
uint32_t StartupSystemCall(uint32_t argument);
uint32_t InitOnlineRequestTable(uint32_t first, uint32_t second);

}  // namespace console::xam
