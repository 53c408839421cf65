// Recording stand-ins for what the leaderboard screen calls outside the online services:
// the menus it returns to, the cues, the system screens, the bands, and a text sink that
// keeps every drawn text with its place and colour.
#pragma once

#include <string>
#include <vector>

#include "game/core/title_data.h"
#include "game/display/text.h"

namespace starvane::testing {

struct DrawnText {
  std::string text;
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  TextAlign align = TextAlign::kLeft;
  Colour colour;
};

// Calls in order: "ShowMainMenu(0)", "ShowPauseMenu(0)", "cue 25", "GamerCard(xuid)",
// "Signin", "band y0 y1".
std::vector<std::string>& LeaderboardCalls();
std::vector<DrawnText>& DrawnTexts();
void ClearLeaderboardRecords();

}  // namespace starvane::testing
