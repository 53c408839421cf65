// The leaderboard painter on the recording text sink: which hints are dimmed, the body of
// each state, the cursor row's copies, rows without a rank, the squeezed gamertag and the
// busy indicator.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <algorithm>

#include "game/core/player_slots.h"
#include "game/core/strings.h"
#include "game/online/leaderboard_painter.h"
#include "game/online/leaderboard_tuning.h"
#include "tests/game_online/leaderboard_fakes.h"
#include "tests/game_online/leaderboard_fixture.h"

namespace starvane::testing {
namespace {

using ::testing::Contains;
using ::testing::ElementsAre;
using ::testing::Not;

// Colours told apart by their red component.
constexpr float kNormal = 0.1f, kBright = 0.2f, kDimmed = 0.3f, kGlow = 0.4f, kMessage = 0.5f;

// Gives each element its own place and each glyph its own text, so a test can tell from a recorded
// text alone which part of the screen drew it. The name column is 50 wide, narrow enough for a
// ten-letter name to overflow.
LeaderboardTuning PainterTuning() {
  LeaderboardTuning t;
  t.colours = {{kNormal}, {kBright}, {kDimmed}, {kGlow}, {kMessage}};
  t.bands = {{{1, 2}, {3, 4}, {5, 6}}};
  t.title = {640, 50, 20, 20};
  t.titleMaxWidth = 900;
  t.hints = {.size = 10,
             .height = 10,
             .rowY = {600, 630, 660},
             .leftGlyphX = 250,
             .leftLabelX = 260,
             .rightLabelX = 1000,
             .rightGlyphX = 1010,
             .language5RightLabelX = 1040,
             .language5RightGlyphX = 1050};
  t.rows = {.firstY = 100,
            .spacing = 40,
            .size = 10,
            .height = 20,
            .sideOffset = -1,
            .rankX = 200,
            .nameX = 300,
            .nameMaxWidth = 50,
            .scoreX = 1000};
  t.signinLines = {{{640, 300, 20, 20}, {640, 340, 20, 20}}};
  t.message = {640, 300, 20, 20};
  t.messageMaxWidth = 900;
  t.spinner = {
      .x = 640, .y = 400, .radii = {40, 20}, .spacing = 2, .step = 0.5f, .size = 10, .height = 10};
  t.glyphs = {"[LB]", "[RB]", "[X]", "[Y]", "[A]", "[B]", "*"};
  t.rankFormat = "{}.";
  t.singleStringFormat = "{}";
  return t;
}

class LeaderboardPainterTest : public LeaderboardTest {
 protected:
  // The spinner's angle is global and carries over between draws, so it is zeroed here for the
  // tests that compare exact angles. The base goes first because it resets the board and strings
  // that the painter reads.
  void SetUp() override {
    LeaderboardTest::SetUp();
    SetLeaderboardTuning(PainterTuning());
    LeaderboardSpinnerAngle() = 0.0f;
  }
  // Returns the texts of one frame in drawing order. Drawing is not free of effects: while the
  // board is loading, each call also turns the busy indicator by a step.
  static std::vector<DrawnText> Draw() {
    DrawnTexts().clear();
    DrawLeaderboardScreen();
    return DrawnTexts();
  }
  static float ColourOf(const std::vector<DrawnText>& texts, const std::string& text) {
    auto found = std::find_if(texts.begin(), texts.end(),
                              [&](const DrawnText& t) { return t.text == text; });
    // The first match decides, and -1 stands for a text that was not drawn, which no colour in the
    // tuning equals.
    return found == texts.end() ? -1.0f : found->colour.r;
  }
  static std::vector<std::string> TextsOf(const std::vector<DrawnText>& texts) {
    std::vector<std::string> out;
    for (const DrawnText& t : texts) {
      out.push_back(t.text);
    }
    return out;
  }
  // Fills the page directly, with no read: row i has rank i + 1, rating 1000 + i and the name N
  // followed by i.
  static void Rows(int32_t count, int32_t total) {
    LeaderboardData& board = GetLeaderboardData();
    board.shownRows = count;
    board.totalRows = total;
    for (int32_t i = 0; i < count; ++i) {
      board.page[i] = LeaderboardRow{
          100 + static_cast<uint64_t>(i), 1000 + i, static_cast<uint32_t>(i + 1), {}};
      std::snprintf(board.page[i].gamertag, kGamertagSize, "N%d", i);
    }
  }
};

TEST_F(LeaderboardPainterTest, HintsDimWhenTheyCannotBeUsed) {
  struct Case {
    const char* name;
    int32_t firstRow, total;
    uint8_t inFlight;
    SigninState state;
    float previous, next, view, back;  // label colours; back's glyph is always bright
  } const cases[] = {
      {"first page of 25", 0, 25, 0, SigninState::SignedInOnline, kDimmed, kNormal, kNormal,
       kNormal},
      {"exactly 10 rows", 0, 10, 0, SigninState::SignedInOnline, kDimmed, kDimmed, kNormal,
       kNormal},
      {"last page", 20, 25, 0, SigninState::SignedInOnline, kNormal, kDimmed, kNormal, kNormal},
      {"loading", 10, 25, 1, SigninState::SignedInOnline, kDimmed, kDimmed, kDimmed, kNormal},
      {"signed out", 10, 25, 0, SigninState::SignedInLocally, kDimmed, kDimmed, kDimmed, kNormal},
  };
  // Previous needs a row before the page and next needs one after it: at row 20 of 25 the page
  // reaches the end, and exactly 10 rows fit on one page, which dims both. Loading or not being
  // online dims everything except back, even at row 10, where both directions exist. A local
  // sign-in is not enough to page or switch.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetLeaderboardData().firstRow = c.firstRow;
    GetLeaderboardData().totalRows = c.total;
    GetLeaderboardData().inFlight = c.inFlight;
    GetPlayerSlot(0)->signinState = c.state;
    const std::vector<DrawnText> texts = Draw();
    // Each test string is its own id in digits, so these look up labels by string id.
    EXPECT_EQ(ColourOf(texts, "42"), c.previous);
    EXPECT_EQ(ColourOf(texts, "43"), c.next);
    EXPECT_EQ(ColourOf(texts, "50"), c.view);
    EXPECT_EQ(ColourOf(texts, "45"), c.view);
    EXPECT_EQ(ColourOf(texts, "46"), c.view);
    EXPECT_EQ(ColourOf(texts, "[X]"), c.view == kNormal ? kBright : kDimmed);
    EXPECT_EQ(ColourOf(texts, "8"), c.back);
    EXPECT_EQ(ColourOf(texts, "[B]"), kBright);
    EXPECT_EQ(ColourOf(texts, "41"), kNormal);  // the first board's title
  }
  // The calls are not cleared between cases, so a match from one of the draws is enough. The
  // numbers are those of the second band in the tuning.
  EXPECT_THAT(LeaderboardCalls(), Contains("band 3 4"));
}

TEST_F(LeaderboardPainterTest, TheBodyFollowsTheState) {
  // The rows stay in the page for each case, so a hidden N0 shows that the state suppressed it and
  // not that there was nothing to draw.
  Rows(3, 3);
  struct Case {
    const char* name;
    SigninState state;
    uint8_t inFlight, refreshPending, noData;
    std::vector<std::string> shown, hidden;
  } const cases[] = {
      {"signed out", SigninState::NotSignedIn, 0, 0, 0, {"47", "48"}, {"N0", "49", "53"}},
      {"no data", SigninState::SignedInOnline, 0, 0, 1, {"53"}, {"N0", "47", "49"}},
      {"rows", SigninState::SignedInOnline, 0, 0, 0, {"N0", "N2", "#1002"}, {"47", "49", "53"}},
      {"in flight", SigninState::SignedInOnline, 1, 0, 0, {"49", "*"}, {"N0", "47", "53"}},
      {"refresh pending", SigninState::SignedInOnline, 0, 1, 1, {"49", "*"}, {"N0", "53"}},
  };
  // The refresh case also sets noData and still shows the loading text, so a wanted refresh comes
  // before the no-data message. In the rows case, #1002 is the rating of the third row, 1000 + 2.
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    GetPlayerSlot(0)->signinState = c.state;
    LeaderboardData& board = GetLeaderboardData();
    board.inFlight = c.inFlight;
    board.refreshPending = c.refreshPending;
    board.noData = c.noData;
    const std::vector<std::string> texts = TextsOf(Draw());
    for (const std::string& text : c.shown) {
      EXPECT_THAT(texts, Contains(text));
    }
    for (const std::string& text : c.hidden) {
      EXPECT_THAT(texts, Not(Contains(text)));
    }
  }
}

TEST_F(LeaderboardPainterTest, TheCursorRowIsDrawnFiveTimes) {
  Rows(10, 25);
  GetLeaderboardData().cursor = 9;
  GetLeaderboardData().page[4].rank = 0;  // a friend without a row
  std::vector<DrawnText> names;
  std::vector<std::string> ranks;
  // Names start with N and ranks end with a full stop from the rank format; the digit strings and
  // bracketed glyphs match neither, so the two lists hold row texts alone.
  for (const DrawnText& t : Draw()) {
    if (t.text.starts_with("N")) {
      names.push_back(t);
    } else if (t.text.ends_with(".")) {
      ranks.push_back(t.text);
    }
  }
  // Nine rows are drawn once and the cursor row five times: 9 + 5 = 14.
  ASSERT_EQ(names.size(), 14u);
  for (size_t i = 0; i < 9; ++i) {
    EXPECT_EQ(names[i].colour.r, kNormal);
  }
  // Row 9 lies nine spacings of 40 below the first row at 100, so at 460.
  const float y = 100 + 9 * 40;
  struct Copy {
    float x, y, colour;
  } const copies[] = {{300, y - 1, kGlow},
                      {300, y - 1, kGlow},
                      {299, y, kGlow},
                      {301, y, kGlow},
                      {300, y, kBright}};
  // The order matters: the four glow copies come first, so the bright one lies on top of them.
  for (size_t i = 0; i < 5; ++i) {
    const DrawnText& name = names[9 + i];
    EXPECT_EQ(name.text, "N9");
    EXPECT_EQ(name.x, copies[i].x);
    EXPECT_EQ(name.y, copies[i].y);
    EXPECT_EQ(name.colour.r, copies[i].colour);
  }
  // Of the nine rows off the cursor, eight have a rank, and the cursor row's rank is drawn five
  // times like its name: 8 + 5 = 13.
  EXPECT_EQ(ranks.size(), 13u);  // row 5 shows no rank
  EXPECT_THAT(ranks, Not(Contains("5.")));
}

TEST_F(LeaderboardPainterTest, AWideGamertagIsSqueezedIntoItsColumn) {
  Rows(2, 2);
  std::snprintf(GetLeaderboardData().page[1].gamertag, kGamertagSize, "ABCDEFGHIJ");
  float sizes[2] = {0, 0};
  // The cursor is on N0, which is therefore drawn several times; the size kept is that of its last
  // copy.
  for (const DrawnText& t : Draw()) {
    if (t.text == "N0") {
      sizes[0] = t.size;
    } else if (t.text == "ABCDEFGHIJ") {
      sizes[1] = t.size;
    }
  }
  EXPECT_EQ(sizes[0], 10.0f);  // 2 units x 10 fits 50
  EXPECT_EQ(sizes[1], 5.0f);   // 10 units x 10 is squeezed to 50
}

// The angle grows by its step in each frame that draws the indicator, with no wrap, and
// the glyphs stand where the double-precision cosine and sine, rounded to float, put them.
TEST_F(LeaderboardPainterTest, TheBusyIndicatorTurnsOnlyWhenDrawn) {
  // Each call draws a frame of its own, so while the board is loading it moves the angle on by
  // another 0.5 before the positions are read.
  auto glyphs = [&] {
    std::vector<DrawnText> found;
    for (const DrawnText& t : Draw()) {
      if (t.text == "*") {
        found.push_back(t);
      }
    }
    return found;
  };
  // Comparing floats for equality works only if the expected value takes the same path: cosine in
  // double, then one rounding to float.
  auto cosine = [](float a) { return static_cast<float>(std::cos(static_cast<double>(a))); };
  auto sine = [](float a) { return static_cast<float>(std::sin(static_cast<double>(a))); };
  GetLeaderboardData().inFlight = 1;
  Draw();
  EXPECT_EQ(LeaderboardSpinnerAngle(), 0.5f);
  // The draw above left the angle at 0.5 and this one takes it to 1.0, the angle used in the
  // checks below. The step comes before the glyphs are placed.
  std::vector<DrawnText> drawn = glyphs();
  // Three pairs and one glyph at the centre. In each pair the first glyph is on the radius of 40
  // and the second on the radius of 20, turning the other way, hence the negative angle for glyph
  // 1.
  ASSERT_EQ(drawn.size(), 7u);
  EXPECT_EQ(drawn[0].x, 640 + 40 * cosine(1.0f));
  EXPECT_EQ(drawn[1].y, 400 + 20 * sine(-1.0f));
  EXPECT_EQ(drawn[6].x, 640);
  GetLeaderboardData().inFlight = 0;
  Draw();
  // Still 1.0, because a frame without the indicator must not turn it.
  EXPECT_EQ(LeaderboardSpinnerAngle(), 1.0f);

  GetLeaderboardData().inFlight = 1;
  // From 1.0, 99 steps of 0.5 give 1.0 + 49.5 = 50.5. A step of 0.5 is exact in a float, so the
  // sum has no rounding error and can be compared directly.
  for (int i = 0; i < 99; ++i) {
    Draw();
  }
  EXPECT_EQ(LeaderboardSpinnerAngle(), 50.5f) << "a long wait keeps turning by whole steps";
  // One more draw brings the angle to 51.0. Glyph 5 is the inner one of the third pair, so i is 2
  // and its angle is 2 x 2 - 51.
  drawn = glyphs();
  EXPECT_EQ(drawn[0].x, 640 + 40 * cosine(51.0f));
  EXPECT_EQ(drawn[0].y, 400 + 40 * sine(51.0f));
  EXPECT_EQ(drawn[5].x, 640 + 20 * cosine(2 * 2.0f - 51.0f)) << "i x spacing - the angle";
}

TEST_F(LeaderboardPainterTest, LanguageFiveMovesTheRightHints) {
  std::vector<float> x;
  // Language 1 uses the ordinary right-hand position and 5 its own. The language is set before
  // drawing because the painter picks the position as it draws.
  for (uint32_t language : {1u, 5u}) {
    SetLanguage(language);
    const std::vector<DrawnText> texts = Draw();
    auto found = std::find_if(texts.begin(), texts.end(),
                              [](const DrawnText& t) { return t.text == "[Y]"; });
    ASSERT_NE(found, texts.end());
    // The position is copied out, since the texts it came from are gone after this pass.
    x.push_back(found->x);
  }
  EXPECT_THAT(x, ElementsAre(1010.0f, 1050.0f));
}

}  // namespace
}  // namespace starvane::testing
