// The menu list and its bands.
#include "game/frontend/front_end_list.h"

#include <array>

#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/display/quad_batch.h"
#include "game/display/text.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/title_screen.h"

namespace starvane {
namespace {

float FrontEndTimer() {
  return GetGameFlowState().frontEndTimer;
}

// Passes the text as an argument to "{}" and not as the format itself, so braces in a localized
// string or a provider's label are drawn as they are.
void DrawRowText(float x, float y, const Colour& colour, const char* text) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawTextfB(x, y, tuning.list.textSize, tuning.list.textHeight, tuning.textFitWidth, colour, "{}",
             text);
}

}  // namespace

// Alpha is scaled with the colour, so t = 0 gives four zeros and t = 1 leaves the colour
// unchanged.
Colour FadedColour(const Colour& colour, float t) {
  return Colour{colour.r * t, colour.g * t, colour.b * t, colour.a * t};
}

void DrawStripQuad(float y0, float y1, const Colour& colour) {
  const ListLayout& list = GetFrontEndTuning().list;
  const float first = list.stripUv[0];
  const float second = list.stripUv[1];
  const float right = list.screenWidth;
  Vertex2D* v = QuadBatchReserve(FrontEndBatch(), 4);
  v[0] = {0.0f, y0, first, first, colour.r, colour.g, colour.b, colour.a};
  v[1] = {right, y0, second, first, colour.r, colour.g, colour.b, colour.a};
  v[2] = {right, y1, second, second, colour.r, colour.g, colour.b, colour.a};
  v[3] = {0.0f, y1, first, second, colour.r, colour.g, colour.b, colour.a};
}

void DrawPageBands() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawMenuRow(tuning.page.band[0], tuning.page.band[1]);
  // The list's own band starts at drawnTop, so stopping bandGap above it leaves that gap;
  // DrawFrontEnd must have stored drawnTop first.
  DrawMenuRow(tuning.page.panelTop, GetMenu().drawnTop - tuning.bandGap);
}

void DrawScreenTitle(float y, const Colour& colour, const char* text) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawTextf(tuning.screenMidX, y, tuning.titleTextScale, tuning.standardTextSize, colour, "{}",
            text);
}

void DrawMenuRow(float y0, float y1) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const float edge = tuning.list.edgeThickness;
  const float t = FrontEndTimer();
  DrawStripQuad(y0, y1, FadedColour(tuning.colours.band, t));
  const Colour highlight = FadedColour(tuning.colours.highlight, t);
  // The edges lie inside the band and go in after the fill: for y0 = 100, y1 = 160 and an edge of
  // 2 they cover 100 to 102 and 158 to 160.
  DrawStripQuad(y0, y0 + edge, highlight);
  DrawStripQuad(y1 - edge, y1, highlight);
}

void DrawFrontEnd() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const ListLayout& list = tuning.list;
  Menu& menu = GetMenu();

  const int32_t count = menu.itemCount;
  float height = static_cast<float>(count) * list.rowPitch;
  for (int32_t i = 0; i < count; ++i) {
    height += menu.items[static_cast<size_t>(i)].gapBefore;
  }
  float y = menu.top;
  // A negative top asks the list to place itself from the bottom up. With a height of 100, bottom
  // 700 and a margin of 20, y starts at 580.
  if (y < 0.0f) {
    y = list.bottom - height - list.bottomMargin;
  }
  if (count > 0) {
    DrawMenuRow(y - tuning.standardTextSize, y + height - list.bottomMargin);
  }
  // Stored even for an empty list, because DrawPageBands reads it to end the panel band above the
  // list.
  menu.drawnTop = y - tuning.standardTextSize;

  // A menu id outside the cursor table gives -1, which matches no row, so nothing is drawn as
  // selected.
  const int32_t cursor = menu.menuId < kMenuIdCount ? menu.cursors[menu.menuId] : -1;
  const float t = FrontEndTimer();
  std::array<char, kTextBufferSize> buffer{};
  for (int32_t i = 0; i < menu.itemCount; ++i) {
    const MenuItem& item = menu.items[static_cast<size_t>(i)];
    const char* text = nullptr;
    if (item.labelProvider == nullptr) {
      text = GetString(item.label);
    } else {
      // Emptied before each call so that a provider that writes nothing gives a blank row, not the
      // previous row's label.
      buffer[0] = '\0';
      item.labelProvider(buffer.data(), buffer.size());
      buffer.back() = '\0';  // a provider that filled the buffer still ends in it
      text = buffer.data();
    }
    y += item.gapBefore;
    if (i == cursor) {
      const Colour outline = FadedColour(tuning.colours.highlight, t);
      // Four copies shifted up, down and to the sides go in before the text itself, which then
      // covers their middle and leaves an outline.
      DrawRowText(tuning.screenMidX, y - 1.0f, outline, text);
      DrawRowText(tuning.screenMidX, y + 1.0f, outline, text);
      DrawRowText(list.outlineX[0], y, outline, text);
      DrawRowText(list.outlineX[1], y, outline, text);
      DrawRowText(tuning.screenMidX, y, FadedColour(tuning.colours.selectedText, t), text);
    } else {
      DrawRowText(tuning.screenMidX, y, FadedColour(tuning.colours.text, t), text);
    }
    y += list.rowPitch;
  }
}

void PaintCurrentScreen() {
  ScreenPainter painter = GetMenu().painter;
  if (painter != nullptr) {
    painter();
  }
}

void DrawMainMenu() {
  const ListLayout& list = GetFrontEndTuning().list;
  DrawMenuRow(list.mainBand[0], list.mainBand[1]);
  DrawTitleLogo();
}

}  // namespace starvane
