// The leaderboard screen's navigation: opening it, switching view and table, paging, and
// the per-frame input handler the front end installs with the screen's painter.
#pragma once

#include <cstdint>

#include "game/core/menu_input.h"

namespace starvane {

// Friends view of the running game's board (the first board in the front end); reads
// its rows when the player is online.
void OpenLeaderboards();
// Friends → around me → overall → friends, from the top.
void NextLeaderboardView();
// The other mode's board in the same view, from the top.
void NextLeaderboardTable();
// Moves the page by `delta` rows within the view; true when it moved. Not while rows
// are loading.
bool ScrollLeaderboard(int32_t delta);
void LeaderboardScreenInput(MenuInput* input);

}  // namespace starvane
