// Messages and score popups: their records, ageing, fading and the popup budget.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "game/display/display_mode.h"
#include "game/display/floating_texts.h"
#include "game/display/quad_batch.h"
#include "game/display/render_pass.h"
#include "tests/game_display/display_fixture.h"
#include "tests/game_display/test_font.h"

namespace starvane::testing {
namespace {

constexpr float kStep = 0.25f;

// One world step of the floating texts with the given frame step.
void Age(float frameStep = kStep) {
  SetDisplaySetup({GetDisplayMode(), frameStep});
  UpdateFloatingTexts();
}

FloatingTextTuning TestTuning(int32_t budget = 64) {
  return {10.0f, 1.0f, 0.5f, 1.0f, 0.03f, 0.0f, budget};
}

class FloatingTextsTest : public DisplayFixture {
 protected:
  void SetUp() override {
    DisplayFixture::SetUp();
    InstallTestFont();
    InitFloatingTexts(TestTuning());
    ResetFrameState();
  }

  // Draws the floating texts and returns the quads drawn (two per digit of the test font).
  std::vector<Vertex2D> DrawnVertices() {
    device().draws.clear();
    DrawFloatingTexts();
    std::vector<Vertex2D> vertices;
    for (const RecordedDraw& d : device().draws) {
      vertices.insert(vertices.end(), d.vertices.begin(), d.vertices.end());
    }
    return vertices;
  }
  size_t DrawnGlyphs() { return DrawnVertices().size() / 8; }
};

TEST_F(FloatingTextsTest, AMessageFillsEveryFreeRecordAndASecondOneIsDropped) {
  AddFloatingText({1.0f, 2.0f}, 3.0f, "{}X", 4);
  const auto& records = FloatingTexts();
  for (const FloatingText& record : records) {
    EXPECT_STREQ(record.text, "4X");
    EXPECT_EQ(record.x, 1.0f);
    EXPECT_EQ(record.y, 2.0f);
    EXPECT_EQ(record.duration, 3.0f);
    EXPECT_EQ(record.timer, 0.0f);
  }
  AddFloatingText({0, 0}, 3.0f, "dropped");
  for (const FloatingText& record : records) {
    EXPECT_STREQ(record.text, "4X") << "no record was free";
  }
  Age(3.0f);  // all four come free
  AddFloatingText({0, 0}, 3.0f, "{}", std::string(40, '7'));
  for (const FloatingText& record : records) {
    EXPECT_EQ(std::string(record.text), std::string(31, '7')) << "cut to 31 characters";
  }
}

TEST_F(FloatingTextsTest, AMessageKeepsItsSizeUntilItsLastTimeUnitThenFades) {
  AddFloatingText({0, 0}, 3.0f, "1");
  std::vector<float> heights;
  for (int step = 0; step < 12; ++step) {
    const std::vector<Vertex2D> v = DrawnVertices();
    heights.push_back(v.empty() ? 0.0f : v[2].y - v[0].y - 2.0f);
    Age();
  }
  // Full size while the timer is at most 2.0 (steps 0 to 8), then 1 - v^2 for v = timer - 2.
  const std::vector<float> expected = {10, 10, 10, 10, 10, 10, 10, 10, 10, 9.375f, 7.5f, 4.375f};
  for (size_t i = 0; i < expected.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_NEAR(heights[i], expected[i], 1e-3f);
  }
  EXPECT_EQ(DrawnGlyphs(), 0u) << "free once the timer reaches 3.0";
  EXPECT_GE(FloatingTexts()[0].timer, FloatingTexts()[0].duration);
}

TEST_F(FloatingTextsTest, APopupShowsForThirtyOneStepsAndShrinksWithAge) {
  AddScorePopup({0, 0}, 5);
  EXPECT_EQ(DrawnGlyphs(), 0u) << "not drawn before the step that takes it in";
  std::vector<float> sizes;
  for (int step = 1; step <= 32; ++step) {
    Age();
    const std::vector<Vertex2D> v = DrawnVertices();
    sizes.push_back(v.empty() ? 0.0f : v[2].y - v[0].y - 2.0f);
    // Its colour: red x f (x 0.5 in the core quad), green x f^2, no blue.
    if (!v.empty()) {
      const float a = 0.03f * float(step);
      const float f = 1 - a * a;
      EXPECT_NEAR(v[0].r, f * 0.5f, 1e-4f);
      EXPECT_NEAR(v[0].g, 0.5f * f * f * 0.5f, 1e-4f);
      EXPECT_EQ(v[0].b, 0.0f);
    }
  }
  for (int step = 1; step <= 31; ++step) {
    const float a = 0.03f * float(step);
    EXPECT_NEAR(sizes[step - 1], 10 * (1 - a * a), 1e-3f) << step;
  }
  EXPECT_EQ(sizes[31], 0.0f) << "released at the 32nd step";
  EXPECT_EQ(LiveScorePopupCount(), 0);
}

TEST_F(FloatingTextsTest, PausedStepsFreezeBothKinds) {
  AddScorePopup({0, 0}, 42);
  AddFloatingText({0, 0}, 1.0f, "9");
  Age();
  const size_t glyphs = DrawnGlyphs();
  EXPECT_EQ(glyphs, 2u + kFloatingTextCount) << "two digits, and the message in every record";
  // A paused world step does not age them: drawing alone changes nothing.
  for (int frame = 0; frame < 100; ++frame) {
    DrawFloatingTexts();
  }
  EXPECT_EQ(DrawnGlyphs(), glyphs);
  EXPECT_EQ(LiveScorePopupCount(), 1);
  EXPECT_EQ(FloatingTexts()[0].timer, kStep);
}

TEST_F(FloatingTextsTest, TheBudgetDropsExcessPopupsWithoutOverwriting) {
  InitFloatingTexts(TestTuning(5));
  for (int i = 0; i < 8; ++i) {
    AddScorePopup({float(i), 0}, i);
  }
  Age();
  EXPECT_EQ(LiveScorePopupCount(), 5);
  EXPECT_EQ(DrawnGlyphs(), 5u);
  for (int step = 0; step < kPopupLifeSteps; ++step) {
    Age();
  }
  EXPECT_EQ(LiveScorePopupCount(), 0);
  AddScorePopup({0, 0}, 1);
  Age();
  EXPECT_EQ(LiveScorePopupCount(), 1) << "the budget came back with the released popups";
}

TEST_F(FloatingTextsTest, DrawingLeavesTheFrontEndBatchEmptyWithItsOwnStrokes) {
  AddFloatingText({0, 0}, 1.0f, "1");
  const std::vector<Vertex2D> v = DrawnVertices();
  ASSERT_EQ(v.size(), 8u * kFloatingTextCount);
  // Floating texts: core half width 1 about the stroke at x = -(0.5 x 10 x 0.5).
  EXPECT_NEAR(v[0].x, -2.5f - 1.0f, 1e-4f);
  EXPECT_EQ(FrontEndBatch().slotsUsed, 0);
  // And the front end draws with its own widths again.
  QuadBatchBeginSlot(FrontEndBatch());
  DrawGlyphStroke(0, 0, 0, 10, {1, 1, 1, 1});
  EXPECT_FLOAT_EQ(FrontEndBatch().base[0].x, -1.5f);
}

}  // namespace
}  // namespace starvane::testing
