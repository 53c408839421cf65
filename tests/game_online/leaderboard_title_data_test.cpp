// The authored leaderboard layout binds, with formats that take their one argument.
#include <gtest/gtest.h>

#include <fmt/format.h>

#include "game/online/leaderboard_tuning.h"
#include "tests/game_display/title_data_support.h"

namespace starvane::testing {
namespace {

TEST(LeaderboardTitleData, AuthoredDataBinds) {
  const TitleData data(BuiltTitleImage());
  const LeaderboardTuning tuning = BindLeaderboardTuning(data);
  EXPECT_EQ(fmt::format(fmt::runtime(tuning.singleStringFormat), "PLAYER 1"), "PLAYER 1");
  EXPECT_FALSE(fmt::format(fmt::runtime(tuning.rankFormat), 12).empty());
  for (const std::string* glyph :
       {&tuning.glyphs.lb, &tuning.glyphs.rb, &tuning.glyphs.x, &tuning.glyphs.y, &tuning.glyphs.a,
        &tuning.glyphs.b, &tuning.glyphs.busy}) {
    EXPECT_FALSE(glyph->empty());
  }
  // Ten rows fit above the hints' band.
  EXPECT_LT(tuning.rows.firstY + 10 * tuning.rows.spacing, tuning.bands[2][0]);
}

}  // namespace
}  // namespace starvane::testing
