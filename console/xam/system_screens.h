// The system screens the title opens: the sign-in screen, the achievements overlay and a
// player's card.
// While one is open the pads read as idle, and buttons held when it closes stay ignored
// until they are released.
#pragma once

#include <cstdint>

namespace console::xam {

// kErrorSuccess when the screen opens; kErrorFunctionFailed without overlays or while
// another system screen is open.
uint32_t XShowSigninUI(uint32_t pane_count, uint32_t flags);
uint32_t XShowAchievementsUI(uint32_t user_index);
// The card of the player `xuid`: gamertag and best score per leaderboard.
uint32_t XShowGamerCardUI(uint32_t user_index, uint64_t xuid);

// True while a system screen is open.
bool IsSystemScreenOpen();

}  // namespace console::xam
