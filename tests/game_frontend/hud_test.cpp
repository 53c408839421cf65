// The HUD, the achievement icons and the wait painter on the recording device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "game/core/game_flow_state.h"
#include "game/display/display_mode.h"
#include "game/display/quad_batch.h"
#include "game/display/text.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/hud_flash.h"
#include "game/frontend/in_game_screens.h"
#include "game/frontend/screens.h"
#include "game/online/live_task.h"
#include "game/online/profile_tasks.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

// Measures what the painters draw by counting vertices, and reads single glyphs where place or
// colour matters. Expected counts come from drawing the same text alone, so they follow the test
// font. The helpers share the front-end batch and empty it first, so glyphs must be read right
// after HudVertices() and before any TextVertices(). Drawing the HUD also decays the flashes,
// which makes the number of HudVertices() calls part of a test. The overlay's icons are read from
// the device's draws instead.
class HudTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    // Flow state, flashes and write status outlive a test, so each one starts from zeros and sets
    // only what it needs.
    GameFlowState& flow = GetGameFlowState();
    flow.lives = 0;
    flow.bombs = 0;
    flow.score = 0;
    LivesFlash = 0.0f;
    BombsFlash = 0.0f;
    GetProfileWriteStatus() = ProfileWriteStatus{};
  }
  void Restart() {
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
  }
  // Vertices the HUD writes.
  int32_t HudVertices() {
    Restart();
    DrawGameHud();
    return VertexCount();
  }
  int32_t TextVertices(const char* text) {
    Restart();
    DrawTextfLeft(0, 0, 10, 10, Colour{}, "{}", text);
    return VertexCount();
  }
  // A glyph takes eight vertices, its core quad first, so glyph 1 starts at vertex 8.
  float GlyphX(int32_t glyph) const {
    const Vertex2D* core = Vertices() + 8 * glyph;
    return (core[0].x + core[1].x) / 2;
  }
  float GlyphMidY(int32_t glyph) const {
    const Vertex2D* core = Vertices() + 8 * glyph;
    return (core[0].y + core[2].y) / 2;
  }
};

TEST_F(HudTest, CountsUpToThreeAreIconsAndNumbersAbove) {
  GameFlowState& flow = GetGameFlowState();
  const int32_t rest = HudVertices();  // no lives, no bombs: icon texts of length 0
  // The -1 must take the number form too: it is not above three, but a negative precision could
  // not cut the icon string.
  struct Case {
    int32_t lives, bombs;
    const char* livesText;
    const char* bombsText;
  } const cases[] = {
      {3, 1, "AAA", "V"},
      {4, 3, "L4", "VVV"},
      {-1, 9, "L-1", "B9"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lives);
    flow.lives = c.lives;
    flow.bombs = c.bombs;
    const int32_t expected = rest + TextVertices(c.livesText) + TextVertices(c.bombsText);
    EXPECT_EQ(HudVertices(), expected);
  }
}

TEST_F(HudTest, AnAwardSwellsLiftsAndBrightensOnlyItsCount) {
  const FrontEndTuning tuning = TestFrontEndTuning();
  GameFlowState& flow = GetGameFlowState();
  flow.lives = 1;
  flow.bombs = 1;
  LivesFlash = 1.0f;
  HudVertices();
  EXPECT_EQ(LivesFlash, 0.5f);
  EXPECT_EQ(BombsFlash, 0.0f);
  // The lives icon: lifted by 0.5 x 8, 10 + 0.5 x 6 high; brightened by the old value.
  EXPECT_FLOAT_EQ(GlyphMidY(0), 20.0f - 4.0f + 13.0f / 2);
  // The old flash of 1 gives 0.5 x 1.5 x 0.5 = 0.375; the decayed 0.5 would give 0.3125.
  EXPECT_FLOAT_EQ(Vertices()[0].r, tuning.colours.text.r * 1.5f * 0.5f);
  EXPECT_FLOAT_EQ(Vertices()[0].a, tuning.colours.text.a);
  // The bombs icon starts at its x, unswollen.
  EXPECT_FLOAT_EQ(GlyphX(1), 680.0f);
  EXPECT_FLOAT_EQ(GlyphMidY(1), 20.0f + 10.0f / 2);
  EXPECT_FLOAT_EQ(Vertices()[8].r, tuning.colours.text.r * 0.5f);

  HudVertices();
  EXPECT_EQ(LivesFlash, 0.25f) << "one decay per drawn frame";
}

TEST_F(HudTest, ScoreColumnsMoveOnlyForTheSecondModeOnAWideDisplay) {
  GameFlowState& flow = GetGameFlowState();
  flow.bestScoreA = 1;
  flow.bestScoreB = 22;
  // The label sits a margin of 16 past its column: 40 + 16 = 56, or 200 + 16 = 216.
  struct Case {
    uint8_t mode;
    uint8_t wide;
    float scoreLabelX;
    int32_t bestDigits;
  } const cases[] = {{0, 1, 56, 1}, {1, 1, 216, 2}, {1, 0, 56, 2}};
  const int32_t digit = TextVertices("1");
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << "mode " << int(c.mode) << " wide " << int(c.wide));
    DisplaySetup setup;
    setup.mode = GetDisplayMode();
    setup.mode.wideScreen = c.wide;
    setup.frameStep = 1.0f / 60.0f;
    SetDisplaySetup(setup);
    flow.gameMode = c.mode;
    flow.bestScoreA = 1;
    flow.bestScoreB = 22;
    const int32_t withBest = HudVertices();
    EXPECT_FLOAT_EQ(GlyphX(0), c.scoreLabelX) << "the score label starts the HUD's text";
    flow.bestScoreA = 0;
    flow.bestScoreB = 0;
    // A best score of 0 still shows one digit, so the difference is the digits beyond the first:
    // none for the 1 of mode 0, one for the 22 of mode 1.
    EXPECT_EQ(withBest - HudVertices(), (c.bestDigits - 1) * digit) << "the mode's best score";
  }
  // The last case leaves a narrow display, and the setup outlives the test, so the wide one is put
  // back.
  DisplaySetup wide;
  wide.mode = GetDisplayMode();
  wide.mode.wideScreen = 1;
  SetDisplaySetup(wide);
}

TEST_F(HudTest, OverlayCentresTheEarnedIconsForOneFrame) {
  GameFlowState& flow = GetGameFlowState();
  flow.frontEndTimer = 0.5f;
  // 0x1005 sets bits 0, 2 and 12. Bit 12 is the thirteenth, so two icons remain.
  flow.achievementBits = 0x1005;  // bits above the twelfth are ignored
  flow.achievementListRequested = 1;
  DrawFrontEndOverlay();
  ASSERT_EQ(system_->device->draws.size(), 2u);
  // x0 = 640 - (2 x 40 + 1 x 8) x 0.5 = 596, then one icon step on.
  const float x[] = {596.0f, 644.0f};
  for (size_t i = 0; i < 2; ++i) {
    const std::vector<Vertex2D>& icon = system_->device->draws[i].vertices;
    EXPECT_FLOAT_EQ(icon[0].x, x[i]);
    EXPECT_FLOAT_EQ(icon[0].y, 300.0f);
    EXPECT_FLOAT_EQ(icon[2].x - icon[0].x, 32.0f);
    EXPECT_FLOAT_EQ(icon[0].a, 0.5f);
  }
  EXPECT_EQ(flow.achievementListRequested, 0);
  system_->device->draws.clear();
  DrawFrontEndOverlay();
  EXPECT_TRUE(system_->device->draws.empty()) << "not asked again";
}

TEST_F(HudTest, ResultsAskForTheIconsOnlyWithAchievements) {
  GameFlowState& flow = GetGameFlowState();
  for (uint32_t bits : {0u, 0x4u}) {
    flow.achievementBits = bits;
    // Cleared in each round, or a request from before could pass for a new one.
    flow.achievementListRequested = 0;
    Restart();
    DrawResults();
    EXPECT_EQ(flow.achievementListRequested, bits != 0 ? 1 : 0);
  }
}

TEST_F(HudTest, WaitShowsTheMessageWhileWorkIsPendingAndTheFailureOnceIdle) {
  ShowAchievementWait(nullptr);
  Restart();
  DrawResults();
  const int32_t results = VertexCount();
  const int32_t band = 12;
  // The failure's three lines are counted as three of these, which holds while their ids have
  // three digits too.
  const int32_t line = TextVertices("109");  // the test strings show their ids
  struct Case {
    bool pending;
    uint8_t failed;
    int32_t extra;
  } const cases[] = {
      {true, 0, band + line}, {true, 1, band + line}, {false, 1, band + 3 * line}, {false, 0, 0}};
  // Pending work wins over a failure: the second case has both and still shows just the message.
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.pending << " " << int(c.failed));
    GetPendingTasks() = PendingTasks{};
    if (c.pending) {
      AppendLiveTask(std::make_unique<LiveTask>());
    }
    GetProfileWriteStatus().achievementWriteFailed = c.failed;
    Restart();
    DrawAchievementWait();
    EXPECT_EQ(VertexCount() - results, c.extra);
  }
  // The task list outlives the test, and a task left in it would later read as pending work.
  GetPendingTasks() = PendingTasks{};
}

}  // namespace
}  // namespace starvane::testing
