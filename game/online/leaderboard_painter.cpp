/*
 * Paints the leaderboard screen from the leaderboard data and the tuning, keeping no state of its
 * own but the spinner's angle. DrawLeaderboardScreen lays down the bands, the title and the button
 * hints, then a body that takes one of four forms: sign-in lines, a loading message with its
 * spinner, a no-data message or the rows. The same loading and online checks steer both hints and
 * body, so the hints go dim when there are no rows to act on for either reason.
 */
#include "game/online/leaderboard_painter.h"

#include <algorithm>
#include <array>
#include <cstring>

#include "game/core/float_ops.h"
#include "game/core/player_slots.h"
#include "game/core/strings.h"
#include "game/display/font_encoding.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/online/leaderboard_tuning.h"

namespace starvane {
namespace {

constexpr uint32_t kStringBack = 8;
constexpr uint32_t kStringSecondModeBoard = 40;
constexpr uint32_t kStringFirstModeBoard = 41;
constexpr uint32_t kStringPreviousPage = 42;
constexpr uint32_t kStringNextPage = 43;
constexpr uint32_t kStringUnknownView = 44;
constexpr uint32_t kStringOtherBoard = 45;
constexpr uint32_t kStringPlayerCard = 46;
constexpr uint32_t kStringSigninLines[2] = {47, 48};
constexpr uint32_t kStringLoading = 49;
constexpr uint32_t kStringViewNames[3] = {50, 51, 52};
constexpr uint32_t kStringNoData = 53;
constexpr uint32_t kLanguageWithLongHints = 5;
constexpr int32_t kCursorGlowCopies = 4;

// Points at colours owned by the tuning, so a value should not be kept beyond the draw.
struct HintColours {
  const Colour* glyph;
  const Colour* label;
};

// Left column: the glyph ends where the label starts.
void DrawLeftHint(int32_t row, const HintColours& colours, const std::string& glyph,
                  uint32_t label) {
  const LeaderboardHints& h = GetLeaderboardTuning().hints;
  DrawTextfD(h.leftGlyphX, h.rowY[row], h.size, h.height, *colours.glyph, "{}", glyph);
  DrawTextfLeft(h.leftLabelX, h.rowY[row], h.size, h.height, *colours.label, "{}",
                GetString(label));
}

// Right column: the label ends where the glyph starts.
void DrawRightHint(int32_t row, const HintColours& colours, const std::string& glyph,
                   uint32_t label) {
  const LeaderboardHints& h = GetLeaderboardTuning().hints;
  // Glyph and label positions switch together; moving just one would part the label's end from its
  // glyph.
  const bool longHints = GetLanguage() == kLanguageWithLongHints;
  const float glyphX = longHints ? h.language5RightGlyphX : h.rightGlyphX;
  const float labelX = longHints ? h.language5RightLabelX : h.rightLabelX;
  DrawTextfLeft(glyphX, h.rowY[row], h.size, h.height, *colours.glyph, "{}", glyph);
  DrawTextfD(labelX, h.rowY[row], h.size, h.height, *colours.label, "{}", GetString(label));
}

void DrawHints(bool active) {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  const LeaderboardData& board = GetLeaderboardData();
  const HintColours dimmed{&t.colours.dimmed, &t.colours.dimmed};
  const HintColours state = active ? HintColours{&t.colours.bright, &t.colours.normal} : dimmed;
  // On the first page there is nothing before it, so this hint is dim even when the others are
  // lit.
  DrawLeftHint(0, board.firstRow == 0 ? dimmed : state, t.glyphs.lb, kStringPreviousPage);
  // Lit only if a row lies beyond this page: with firstRow 20, a total of 30 leaves it dim and 31
  // lights it.
  DrawRightHint(0, board.firstRow + kLeaderboardRowsPerPage < board.totalRows ? state : dimmed,
                t.glyphs.rb, kStringNextPage);
  // The unsigned cast turns a negative view into a huge number, so the single test below guards
  // both ends of the name array.
  const auto view = static_cast<uint32_t>(board.viewMode);
  DrawLeftHint(1, state, t.glyphs.x, view < 3 ? kStringViewNames[view] : kStringUnknownView);
  DrawRightHint(1, state, t.glyphs.y, kStringOtherBoard);
  DrawLeftHint(2, state, t.glyphs.a, kStringPlayerCard);
  // Back stays lit while loading or offline, since leaving the screen does not depend on the
  // board.
  DrawRightHint(2, HintColours{&t.colours.bright, &t.colours.normal}, t.glyphs.b, kStringBack);
}

void DrawRows() {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  const LeaderboardRows& rows = t.rows;
  const LeaderboardData& board = GetLeaderboardData();
  // The cap keeps the index inside the page array, and a count of zero or less draws no row.
  const int32_t shown = std::min(board.shownRows, kLeaderboardRowsPerPage);
  for (int32_t i = 0; i < shown; ++i) {
    const float y = rows.firstY + static_cast<float>(i) * rows.spacing;
    const LeaderboardRow& row = board.page[i];
    if (i == board.cursor) {
      // The glow copies are drawn before the bright row so that it lies on top of them. Their x is
      // an offset added to each column's position, not a screen position.
      const std::array<std::array<float, 2>, kCursorGlowCopies> copies = {
          {{0.0f, y - 1.0f}, {0.0f, y - 1.0f}, {rows.sideOffset, y}, {1.0f, y}}};
      for (const auto& [x, copyY] : copies) {
        DrawLeaderboardRow(t.colours.glow, row, x, copyY);
      }
      DrawLeaderboardRow(t.colours.bright, row, 0.0f, y);
    } else {
      DrawLeaderboardRow(t.colours.normal, row, 0.0f, y);
    }
  }
}

void DrawMessage(uint32_t string) {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  DrawTextfB(t.message.x, t.message.y, t.message.size, t.message.height, t.messageMaxWidth,
             t.colours.message, "{}", GetString(string));
}

void DrawSpinner() {
  const LeaderboardSpinner& s = GetLeaderboardTuning().spinner;
  const LeaderboardTuning& t = GetLeaderboardTuning();
  float& angle = LeaderboardSpinnerAngle();
  // The angle moves by one step per draw, not by elapsed time, so the spinner's speed follows the
  // frame rate.
  angle += s.step;
  auto glyphAt = [&](float radius, float a) {
    DrawTextf(s.x + radius * CosF(a), s.y + radius * SinF(a), s.size, s.height, t.colours.glow,
              "{}", t.glyphs.busy);
  };
  // Three glyphs on each of two circles, at offsets of 0, 1 and 2 spacings. The first circle adds
  // the angle and the second subtracts it, so they turn in opposite directions.
  for (int32_t i = 0; i < 3; ++i) {
    const float offset = static_cast<float>(i) * s.spacing;
    glyphAt(s.radii[0], offset + angle);
    glyphAt(s.radii[1], offset - angle);
  }
  // Radius 0 cancels the angle and leaves a still glyph at the centre.
  glyphAt(0.0f, 0.0f);
}

// The order of the tests matters: being offline hides a request still in flight, and loading hides
// the no-data flag, which tells only of the last finished read.
void DrawBody(bool loading) {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  if (!IsPlayerOnline()) {
    for (size_t i = 0; i < t.signinLines.size(); ++i) {
      const LeaderboardText& line = t.signinLines[i];
      DrawTextf(line.x, line.y, line.size, line.height, t.colours.message, "{}",
                GetString(kStringSigninLines[i]));
    }
  } else if (loading) {
    DrawMessage(kStringLoading);
    DrawSpinner();
  } else if (GetLeaderboardData().noData != 0) {
    DrawMessage(kStringNoData);
  } else {
    DrawRows();
  }
}

}  // namespace

// Returned by reference because DrawSpinner advances the angle in place; everyone who calls this
// shares the one value.
float& LeaderboardSpinnerAngle() {
  static float angle = 0.0f;
  return angle;
}

void DrawLeaderboardRow(const Colour& colour, const LeaderboardRow& row, float x, float y) {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  const LeaderboardRows& r = t.rows;
  // Rank 0 marks a player without a row, so the rank column stays blank while name and score are
  // still drawn.
  if (row.rank > 0) {
    DrawTextf(x + r.rankX, y, r.size, r.height, colour, fmt::runtime(t.rankFormat), row.rank);
  }
  // The bounded length covers a name that fills all 16 bytes with no terminator.
  const std::string_view gamertag(row.gamertag, strnlen(row.gamertag, sizeof(row.gamertag)));
  // Room for four codes per name byte, 64 in all. The codes serve only to measure the name; the
  // draw below is given the gamertag itself.
  std::array<char, kGamertagSize * 4> codes;
  const size_t length = EncodeFontText(gamertag, codes);
  float size = r.size;
  const float width = MeasureText(std::string_view(codes.data(), length)) * size;
  // Shrinks a name that is too wide to exactly the limit: a width of 300 against a limit of 240
  // scales the size by 0.8. The height passed on stays the same, so rows keep their line.
  if (width > r.nameMaxWidth) {
    size *= r.nameMaxWidth / width;
  }
  DrawTextfLeft(x + r.nameX, y, size, r.height, colour, fmt::runtime(t.singleStringFormat),
                gamertag);
  DrawTextfD(x + r.scoreX, y, r.size, r.height, colour, fmt::runtime(t.singleStringFormat),
             FormatNumber(row.rating));
}

void DrawLeaderboardScreen() {
  const LeaderboardTuning& t = GetLeaderboardTuning();
  const LeaderboardData& board = GetLeaderboardData();
  for (const auto& band : t.bands) {
    DrawMenuRow(band[0], band[1]);
  }
  // Any other table number leaves the title out instead of naming the wrong board.
  if (board.table == 0 || board.table == 1) {
    DrawTextfB(t.title.x, t.title.y, t.title.size, t.title.height, t.titleMaxWidth,
               t.colours.normal, "{}",
               GetString(board.table == 0 ? kStringFirstModeBoard : kStringSecondModeBoard));
  }
  // A request that waits behind another counts as loading too, so the screen does not show rows
  // between the two reads.
  const bool loading = board.inFlight != 0 || board.refreshPending != 0;
  DrawHints(!loading && IsPlayerOnline());
  DrawBody(loading);
}

}  // namespace starvane
