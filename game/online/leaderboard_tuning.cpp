/*
 * Reads the leaderboard's layout, colours, glyphs and formats from the title data by name and
 * keeps them in one object for the painter. BindLeaderboardTuning builds a complete
 * LeaderboardTuning from the small helpers and stores nothing itself. SetLeaderboardTuning then
 * puts the result in place, and GetLeaderboardTuning hands out a reference to it. Bind and set
 * must therefore come before the first drawing.
 */
#include "game/online/leaderboard_tuning.h"

#include <string_view>

#include "game/frontend/checked_format.h"
#include "kiln/base/never_destroyed.h"

namespace starvane {
namespace {

kiln::NeverDestroyed<LeaderboardTuning> tuning;  // the main loop reads it to the end

// Copies all the values it gets into N slots, so GetFloats must not return more than the N it is
// asked for.
template <size_t N>
std::array<float, N> GetArray(const TitleData& data, std::string_view name) {
  const std::vector<float> values = data.GetFloats(name, N);
  std::array<float, N> out{};
  std::copy(values.begin(), values.end(), out.begin());
  return out;
}

// x, y, size, height.
LeaderboardText GetText(const TitleData& data, std::string_view name) {
  const std::array<float, 4> v = GetArray<4>(data, name);
  // Filled by position: the entry's four numbers must keep the member order of LeaderboardText. A
  // change to that order would still compile but mix up positions and scales.
  return LeaderboardText{v[0], v[1], v[2], v[3]};
}

// The right column has two sets of positions, and both are bound here whatever the language, so
// the choice between them is left to the time of drawing.
LeaderboardHints BindHints(const TitleData& data) {
  LeaderboardHints h;
  h.size = data.GetFloat("leaderboard.hints.size");
  h.height = data.GetFloat("leaderboard.hints.height");
  h.rowY = GetArray<3>(data, "leaderboard.hints.row_y");
  h.leftGlyphX = data.GetFloat("leaderboard.hints.left_glyph_x");
  h.leftLabelX = data.GetFloat("leaderboard.hints.left_label_x");
  h.rightLabelX = data.GetFloat("leaderboard.hints.right_label_x");
  h.rightGlyphX = data.GetFloat("leaderboard.hints.right_glyph_x");
  h.language5RightLabelX = data.GetFloat("leaderboard.hints.language5_right_label_x");
  h.language5RightGlyphX = data.GetFloat("leaderboard.hints.language5_right_glyph_x");
  return h;
}

LeaderboardRows BindRows(const TitleData& data) {
  LeaderboardRows r;
  r.firstY = data.GetFloat("leaderboard.rows.first_y");
  r.spacing = data.GetFloat("leaderboard.rows.spacing");
  r.size = data.GetFloat("leaderboard.rows.size");
  r.height = data.GetFloat("leaderboard.rows.height");
  r.sideOffset = data.GetFloat("leaderboard.rows.side_offset");
  r.rankX = data.GetFloat("leaderboard.rows.rank_x");
  r.nameX = data.GetFloat("leaderboard.rows.name_x");
  r.nameMaxWidth = data.GetFloat("leaderboard.rows.name_max_width");
  r.scoreX = data.GetFloat("leaderboard.rows.score_x");
  return r;
}

LeaderboardSpinner BindSpinner(const TitleData& data) {
  LeaderboardSpinner s;
  // The centre is one entry of two numbers, split here into x and y. The radii stay an array, one
  // for each circle of glyphs.
  const std::array<float, 2> centre = GetArray<2>(data, "leaderboard.spinner.centre");
  s.x = centre[0];
  s.y = centre[1];
  s.radii = GetArray<2>(data, "leaderboard.spinner.radii");
  s.spacing = data.GetFloat("leaderboard.spinner.spacing");
  s.step = data.GetFloat("leaderboard.spinner.step");
  s.size = data.GetFloat("leaderboard.spinner.size");
  s.height = data.GetFloat("leaderboard.spinner.height");
  return s;
}

}  // namespace

// Works on a local object, so when an entry is missing and this throws, the tuning in use is left
// untouched.
LeaderboardTuning BindLeaderboardTuning(const TitleData& data) {
  LeaderboardTuning t;
  // Designated initialisers must follow the order in which the members are declared, here and for
  // the glyphs below.
  t.colours = LeaderboardColours{
      .normal = data.GetColour("leaderboard.colours.normal"),
      .bright = data.GetColour("leaderboard.colours.bright"),
      .dimmed = data.GetColour("leaderboard.colours.dimmed"),
      .glow = data.GetColour("leaderboard.colours.glow"),
      .message = data.GetColour("leaderboard.colours.message"),
  };
  // Six numbers make three pairs: band 0 takes values 0 and 1, band 1 takes 2 and 3, band 2 takes
  // 4 and 5. A fourth band would need the 6 raised to 8 as well.
  const std::vector<float> bands = data.GetFloats("leaderboard.bands", 6);
  for (size_t i = 0; i < t.bands.size(); ++i) {
    t.bands[i] = {bands[2 * i], bands[2 * i + 1]};
  }
  t.title = GetText(data, "leaderboard.title");
  t.titleMaxWidth = data.GetFloat("leaderboard.title_max_width");
  t.hints = BindHints(data);
  t.rows = BindRows(data);
  t.signinLines = {GetText(data, "leaderboard.signin_first_line"),
                   GetText(data, "leaderboard.signin_second_line")};
  t.message = GetText(data, "leaderboard.message");
  t.messageMaxWidth = data.GetFloat("leaderboard.message_max_width");
  t.spinner = BindSpinner(data);
  t.glyphs = LeaderboardGlyphs{
      .lb = data.GetString("leaderboard.glyphs.lb"),
      .rb = data.GetString("leaderboard.glyphs.rb"),
      .x = data.GetString("leaderboard.glyphs.x"),
      .y = data.GetString("leaderboard.glyphs.y"),
      .a = data.GetString("leaderboard.glyphs.a"),
      .b = data.GetString("leaderboard.glyphs.b"),
      .busy = data.GetString("leaderboard.glyphs.busy"),
  };
  // The last argument stands for the one value the format will print, a number here and a text
  // below. Its type has to stay in step with what is passed when drawing.
  t.rankFormat = GetCheckedFormat(data, "leaderboard.rank_format", uint32_t{25});
  t.singleStringFormat =
      GetCheckedFormat(data, "leaderboard.single_string_format", std::string("PLAYER 1"));
  return t;
}

void SetLeaderboardTuning(LeaderboardTuning t) {
  *tuning = std::move(t);
}

// The reference is to the stored object itself, so a later SetLeaderboardTuning changes what its
// holders see.
const LeaderboardTuning& GetLeaderboardTuning() {
  return *tuning;
}

}  // namespace starvane
