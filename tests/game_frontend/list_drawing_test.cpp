// The menu list, its band and the painters placed from it, on the recording device.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cstring>

#include "game/core/game_flow_state.h"
#include "game/display/quad_batch.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "tests/game_frontend/front_end_fixture.h"

namespace starvane::testing {
namespace {

void Select(MenuInput* /*input*/) {}

class ListDrawingTest : public DrawingTest {
 protected:
  void SetUp() override {
    DrawingTest::SetUp();
    GetGameFlowState().frontEndTimer = 1.0f;
  }
  // A list of `count` items labelled "1", "2", ... (one glyph each) at `top`.
  void BuildList(float top, int32_t count, uint32_t menuId = kMenuOptions) {
    BeginScreen(menuId, nullptr, nullptr, nullptr);
    for (int32_t i = 0; i < count; ++i) {
      AddMenuItem(static_cast<uint32_t>(i + 1), &Select, nullptr, 0);
    }
    GetMenu().top = top;
    GetMenu().cursors[menuId] = 99;  // no row highlighted unless a test says so
  }
  // A strip's upper and lower edge.
  std::pair<float, float> Strip(int32_t firstVertex) const {
    const Vertex2D* v = Vertices() + firstVertex;
    return {v[0].y, v[2].y};
  }
  // The y at which a one-glyph row starting at `firstVertex` was drawn (its stroke runs
  // from y down one text height, 20).
  float RowY(int32_t firstVertex) const {
    const Vertex2D* core = Vertices() + firstVertex;
    return (core[0].y + core[2].y) / 2 - 10.0f;
  }
  float RowX(int32_t firstVertex) const {
    const Vertex2D* core = Vertices() + firstVertex;
    return (core[0].x + core[1].x) / 2;
  }
};

constexpr int32_t kBand = 12;  // three strips
constexpr int32_t kRow = 8;    // one glyph, one stroke
// A centred digit (0.5 wide at size 10) starts 2.5 left of its centre.
constexpr float kDigitHalf = 2.5f;

TEST_F(ListDrawingTest, PlacesTheListFromItsTopOrFromItsHeight) {
  // Pitch 32, list bottom 600, bottom margin 4, the band 16 (StandardTextSize) above.
  struct Case {
    const char* name;
    float top;
    int32_t count;
    int32_t gapItem;  // item 1 gets a gap of 10 when set
    std::vector<float> rows;
    float bandTop, bandBottom;
  } const cases[] = {
      {"self-placing, one item", -1.0f, 1, -1, {564}, 548, 592},
      {"self-placing, two items: the last row stays", -1.0f, 2, -1, {532, 564}, 516, 592},
      {"self-placing with a gap", -1.0f, 2, 1, {522, 564}, 506, 592},
      {"from the top: the band's upper end stays", 100.0f, 3, -1, {100, 132, 164}, 84, 192},
      {"from the top with a gap", 100.0f, 3, 1, {100, 142, 174}, 84, 202},
      {"top 0 counts as placed", 0.0f, 1, -1, {0}, -16, 28},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    BuildList(c.top, c.count);
    if (c.gapItem >= 0) {
      GetMenu().items[static_cast<size_t>(c.gapItem)].gapBefore = 10.0f;
    }
    DrawFrontEnd();
    ASSERT_EQ(VertexCount(), kBand + c.count * kRow);
    EXPECT_EQ(Strip(0), std::make_pair(c.bandTop, c.bandBottom)) << "the band";
    EXPECT_EQ(Strip(4), std::make_pair(c.bandTop, c.bandTop + 2.0f)) << "its upper edge";
    EXPECT_EQ(Strip(8), std::make_pair(c.bandBottom - 2.0f, c.bandBottom)) << "its lower edge";
    for (int32_t i = 0; i < c.count; ++i) {
      EXPECT_FLOAT_EQ(RowY(kBand + i * kRow), c.rows[static_cast<size_t>(i)]) << "row " << i;
      EXPECT_FLOAT_EQ(RowX(kBand + i * kRow), 640.0f - kDigitHalf);
    }
    EXPECT_EQ(GetMenu().drawnTop, c.bandTop);
  }
}

TEST_F(ListDrawingTest, EmptyListDrawsNothingButStillPublishesItsTop) {
  for (float top : {-1.0f, 50.0f}) {
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    BuildList(top, 0);
    GetMenu().drawnTop = 12345.0f;
    DrawFrontEnd();
    EXPECT_EQ(VertexCount(), 0);
    EXPECT_EQ(GetMenu().drawnTop, top < 0 ? 600.0f - 4.0f - 16.0f : 34.0f);
  }
}

TEST_F(ListDrawingTest, CursorRowHasFourOutlineCopiesUnderItsText) {
  const FrontEndColours colours = TestFrontEndTuning().colours;
  BuildList(100.0f, 3);
  GetMenu().cursors[kMenuOptions] = 1;
  GetGameFlowState().frontEndTimer = 0.5f;
  DrawFrontEnd();
  ASSERT_EQ(VertexCount(), kBand + kRow + 5 * kRow + kRow);
  const int32_t cursorRow = kBand + kRow;
  const float x[] = {640, 640, 630, 650, 640};
  const float y[] = {131, 133, 132, 132, 132};
  for (int32_t layer = 0; layer < 5; ++layer) {
    SCOPED_TRACE(layer);
    const int32_t first = cursorRow + layer * kRow;
    EXPECT_FLOAT_EQ(RowX(first), x[layer] - kDigitHalf);
    EXPECT_FLOAT_EQ(RowY(first), y[layer]);
    const Colour& colour = layer < 4 ? colours.highlight : colours.selectedText;
    // The font's core quad halves the RGB and keeps the alpha.
    EXPECT_FLOAT_EQ(Vertices()[first].a, colour.a * 0.5f);
    EXPECT_FLOAT_EQ(Vertices()[first].g, colour.g * 0.5f * 0.5f);
  }
  EXPECT_FLOAT_EQ(Vertices()[kBand].a, colours.text.a * 0.5f) << "other rows in TextColour";

  // A cursor that does not fit highlights nothing.
  QuadBatchEmpty(FrontEndBatch());
  QuadBatchBeginSlot(FrontEndBatch());
  GetMenu().cursors[kMenuOptions] = 3;
  DrawFrontEnd();
  EXPECT_EQ(VertexCount(), kBand + 3 * kRow);
}

TEST_F(ListDrawingTest, BandsFadeWithTheFrontEndTimer) {
  const FrontEndColours colours = TestFrontEndTuning().colours;
  for (float t : {0.0f, 0.5f, 1.0f}) {
    SCOPED_TRACE(t);
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    GetGameFlowState().frontEndTimer = t;
    DrawMenuRow(10.0f, 50.0f);
    ASSERT_EQ(VertexCount(), kBand);
    const Vertex2D* fill = Vertices();
    const Vertex2D* edge = Vertices() + 4;
    EXPECT_FLOAT_EQ(fill[3].b, colours.band.b * t);
    EXPECT_FLOAT_EQ(fill[3].a, colours.band.a * t);
    EXPECT_FLOAT_EQ(edge[1].r, colours.highlight.r * t);
    EXPECT_FLOAT_EQ(edge[1].a, colours.highlight.a * t);
  }
  // Corners in order with the strip's texture coordinates, across the whole screen.
  const Vertex2D* v = Vertices();
  const float corners[4][4] = {{0, 10, 0.25f, 0.25f},
                               {1280, 10, 0.75f, 0.25f},
                               {1280, 50, 0.75f, 0.75f},
                               {0, 50, 0.25f, 0.75f}};
  for (int i = 0; i < 4; ++i) {
    EXPECT_EQ(v[i].x, corners[i][0]);
    EXPECT_EQ(v[i].y, corners[i][1]);
    EXPECT_EQ(v[i].u, corners[i][2]);
    EXPECT_EQ(v[i].v, corners[i][3]);
  }
}

void PercentLabel(char* buffer, size_t size) {
  // Drawn as a format this would take an argument and fail.
  std::snprintf(buffer, size, "1%%{}");
}

TEST_F(ListDrawingTest, ProvidedLabelsAreDrawnAsText) {
  BeginScreen(kMenuOptions, nullptr, nullptr, nullptr);
  AddMenuItem(1, &Select, &PercentLabel, 1);
  GetMenu().cursors[kMenuOptions] = 5;
  DrawFrontEnd();
  EXPECT_EQ(VertexCount(), kBand + 4 * kRow) << "all four characters, as written";
}

TEST_F(ListDrawingTest, HeadingsFollowTheList) {
  const FrontEndColours colours = TestFrontEndTuning().colours;
  struct Case {
    const char* name;
    void (*build)();
    void (*paint)();
    float bandTop, bandBottom;
  } const cases[] = {
      // Three items: drawnTop = 600 - 96 - 4 - 16 = 484; the title band 64 above it, 48 high.
      {"mode select", &ShowModeSelect, &DrawModeSelect, 420, 468},
      // Two items: drawnTop 516; the band (80 high) ends BandGap (8) above it.
      {"exit confirmation", &ShowExitConfirm, &DrawExitConfirm, 428, 508},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QuadBatchEmpty(FrontEndBatch());
    QuadBatchBeginSlot(FrontEndBatch());
    c.build();
    DrawFrontEnd();
    const int32_t listEnd = VertexCount();
    c.paint();
    EXPECT_EQ(Strip(listEnd), std::make_pair(c.bandTop, c.bandBottom));
    // Heading texts are not faded: full alpha even while the list fades in.
    EXPECT_FLOAT_EQ(Vertices()[listEnd + kBand].a, colours.text.a);
  }
}

}  // namespace
}  // namespace starvane::testing
