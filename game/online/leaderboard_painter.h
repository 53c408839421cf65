// The leaderboard screen's painter: the board's title, six button hints, and a body that
// is the page of rows, the no-data message, the sign-in message, or the loading message
// with its busy indicator. It only reads the leaderboard data, but for the indicator's
// angle.
#pragma once

#include "game/core/title_data.h"
#include "game/online/leaderboard_data.h"

namespace starvane {

void DrawLeaderboardScreen();
// Rank (none for rank 0), gamertag squeezed to its column, and score, on one line.
void DrawLeaderboardRow(const Colour& colour, const LeaderboardRow& row, float x, float y);

// The busy indicator's angle in radians, kept between the frames it is drawn in.
float& LeaderboardSpinnerAngle();

}  // namespace starvane
