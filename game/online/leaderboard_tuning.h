// The leaderboard painter's layout, colours and fixed texts, bound once at start-up from
// the title data.
#pragma once

#include <array>
#include <string>

#include "game/core/title_data.h"

namespace starvane {

struct LeaderboardColours {
  Colour normal;   // title, active labels, plain rows, the back label
  Colour bright;   // active glyphs, the back glyph, the cursor row
  Colour dimmed;   // hints that cannot be used now
  Colour glow;     // the copies behind the cursor row, the busy indicator
  Colour message;  // sign-in, loading and no-data messages
};

// One text position with its scales.
struct LeaderboardText {
  float x = 0.0f;
  float y = 0.0f;
  float size = 0.0f;
  float height = 0.0f;
};

// The hints stand in two columns, three rows: glyphs at the outer edges of the labels.
struct LeaderboardHints {
  float size = 0.0f;
  float height = 0.0f;
  std::array<float, 3> rowY = {};
  float leftGlyphX = 0.0f;  // left column: glyphs end here, labels start at leftLabelX
  float leftLabelX = 0.0f;
  float rightLabelX = 0.0f;  // right column: labels end here, glyphs start at rightGlyphX
  float rightGlyphX = 0.0f;
  // Language 5's longer labels move the right column.
  float language5RightLabelX = 0.0f;
  float language5RightGlyphX = 0.0f;
};

struct LeaderboardRows {
  float firstY = 0.0f;
  float spacing = 0.0f;
  float size = 0.0f;
  float height = 0.0f;
  float sideOffset = 0.0f;  // one glow copy's x
  float rankX = 0.0f;       // centre of the rank
  float nameX = 0.0f;       // start of the gamertag
  float nameMaxWidth = 0.0f;
  float scoreX = 0.0f;  // end of the score
};

struct LeaderboardSpinner {
  float x = 0.0f;
  float y = 0.0f;
  std::array<float, 2> radii = {};
  float spacing = 0.0f;  // radians between the glyphs of a circle
  float step = 0.0f;     // radians per drawn frame
  float size = 0.0f;
  float height = 0.0f;
};

struct LeaderboardGlyphs {
  std::string lb, rb, x, y, a, b, busy;
};

struct LeaderboardTuning {
  LeaderboardColours colours;
  std::array<std::array<float, 2>, 3> bands = {};
  LeaderboardText title;
  float titleMaxWidth = 0.0f;
  LeaderboardHints hints;
  LeaderboardRows rows;
  std::array<LeaderboardText, 2> signinLines;
  LeaderboardText message;  // loading and no data
  float messageMaxWidth = 0.0f;
  LeaderboardSpinner spinner;
  LeaderboardGlyphs glyphs;
  std::string rankFormat;          // one rank
  std::string singleStringFormat;  // one text
};

// Throws TitleDataError naming a missing or ill-typed entry.
LeaderboardTuning BindLeaderboardTuning(const TitleData& data);
void SetLeaderboardTuning(LeaderboardTuning tuning);
const LeaderboardTuning& GetLeaderboardTuning();

}  // namespace starvane
