// The two extras pages: credit blocks in two columns, each a localized heading over
// fixed lines that read the same in every language.
#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/options_menu.h"

namespace starvane {
namespace {

constexpr uint32_t kStringExtrasPage2 = 100;

// A heading (a string id) or a fixed line (an index into the page's lines); x is a
// column index, row a row number from 1.
struct Block {
  bool heading;
  uint32_t text;
  size_t column;
  size_t row;
  bool fitted = false;
};

constexpr Block kPage1[] = {
    {true, 58, 0, 1}, {false, 0, 1, 2},   {true, 61, 0, 3},   {false, 1, 1, 4},   {false, 2, 1, 5},
    {false, 3, 1, 6}, {true, 59, 0, 7},   {false, 4, 1, 8},   {true, 60, 0, 9},   {false, 5, 1, 10},
    {true, 62, 2, 1}, {false, 6, 3, 2},   {false, 7, 3, 11},  {true, 63, 2, 4},   {false, 8, 3, 5},
    {false, 9, 3, 6}, {false, 10, 3, 12}, {false, 11, 3, 13}, {false, 12, 3, 14},
};

constexpr Block kPage2[] = {
    {true, 93, 0, 1},  {false, 0, 1, 2},       {false, 1, 1, 11}, {true, 94, 0, 4},
    {false, 2, 1, 5},  {true, 95, 0, 15},      {false, 3, 1, 7},  {false, 4, 1, 8},
    {false, 5, 1, 16}, {true, 96, 0, 10},      {false, 6, 1, 17}, {true, 97, 4, 1, true},
    {false, 7, 2, 2},  {false, 8, 2, 11},      {false, 9, 2, 18}, {true, 98, 4, 5, true},
    {false, 10, 2, 6}, {true, 99, 4, 7, true}, {false, 11, 2, 8}, {false, 12, 2, 16},
};

template <size_t N>
void DrawBlocks(const Block (&blocks)[N], const std::vector<std::string>& lines) {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const ExtrasLayout& extras = tuning.extras;
  for (const Block& block : blocks) {
    const float x = extras.columnX[block.column];
    const float y = extras.rows[block.row - 1];
    const Colour& colour = block.heading ? tuning.colours.accentText : tuning.colours.text;
    const char* text = block.heading ? GetString(block.text) : lines[block.text].c_str();
    if (block.fitted) {
      DrawTextfE(x, y, tuning.standardTextSize, tuning.bodyTextHeight, extras.columnFitWidth,
                 colour, "{}", text);
    } else {
      DrawTextfLeft(x, y, tuning.standardTextSize, tuning.bodyTextHeight, colour, "{}", text);
    }
  }
}

}  // namespace

void DrawExtrasPage1() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawPageBands();
  // The title screen's own line, as written.
  DrawScreenTitle(tuning.page.titleY, tuning.colours.text, tuning.titleScreen.fixedLine.c_str());
  DrawBlocks(kPage1, tuning.extras.page1Lines);
}

void DrawExtrasPage2() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  DrawPageBands();
  DrawTextfB(tuning.screenMidX, tuning.page.titleY, tuning.titleTextScale, tuning.standardTextSize,
             tuning.textFitWidth, tuning.colours.text, "{}", GetString(kStringExtrasPage2));
  DrawBlocks(kPage2, tuning.extras.page2Lines);
}

}  // namespace starvane
