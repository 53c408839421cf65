// The front end's constants, colours and fixed texts, bound once at start-up from the
// title data and read by the menu step, the list drawing and every screen painter.
#pragma once

#include <array>
#include <string>
#include <vector>

#include "game/core/title_data.h"

namespace starvane {

struct FrontEndColours {
  Colour text;          // rows, headings, the title screen's picture and texts
  Colour accentText;    // values and results that stand out
  Colour selectedText;  // the cursor row
  Colour highlight;     // the cursor row's outline and the edges of every band
  Colour band;          // the fill of every band
  Colour logoText;
  Colour logoSubtitle;
  Colour logoOutline;
};

struct ListLayout {
  float rowPitch = 0.0f;
  float bottom = 0.0f;  // where a self-placing list ends
  float bottomMargin = 0.0f;
  float outlineX[2] = {0.0f, 0.0f};  // the cursor row's side copies
  float textSize = 0.0f;
  float textHeight = 0.0f;
  float edgeThickness = 0.0f;
  float screenWidth = 0.0f;
  float stripUv[2] = {0.0f, 0.0f};  // upper-left and lower-right texture coordinate
  float mainBand[2] = {0.0f, 0.0f};
};

struct LogoLayout {
  std::string text;
  std::string secondLine;
  float y = 0.0f;
  float outlineX[2] = {0.0f, 0.0f};
  float outlineY[2] = {0.0f, 0.0f};  // upper, lower
  float size = 0.0f;
  float height = 0.0f;
  float secondLineY = 0.0f;
  float secondLineSize = 0.0f;
  float secondLineHeight = 0.0f;
};

struct TitleScreenLayout {
  std::string fixedLine;
  float imageX = 0.0f;
  float imageY = 0.0f;
  float imageSize = 0.0f;
  float fixedLineY = 0.0f;
  float stringY[2] = {0.0f, 0.0f};  // strings 90 and 91
  float skipThreshold = 0.0f;
  float skipTarget = 0.0f;
  float endTime = 0.0f;
  float fadeRate = 0.0f;
  float fadeLead = 0.0f;
};

struct PauseLayout {
  float band[2] = {0.0f, 0.0f};
  float titleY = 0.0f;
};

// Formats of the title data, each checked at binding.
struct HudLayout {
  float livesX = 0.0f;
  float bombsX = 0.0f;
  float countY = 0.0f;  // also the labels' y
  float lift = 0.0f;    // per unit of flash
  float countScale = 0.0f;
  float swellX = 0.0f;
  float livesSwellY = 0.0f;
  float livesDecay = 0.0f;
  float bombsDecay = 0.0f;
  float brighten = 0.0f;
  float valueY = 0.0f;
  float columnScale = 0.0f;
  float labelMargin = 0.0f;
  // Index 1: a second-mode game on a widescreen display.
  float scoreX[2] = {0.0f, 0.0f};
  float bestX[2] = {0.0f, 0.0f};
  float bestLabelWidth[2] = {0.0f, 0.0f};
  std::string livesFormat;  // one integer
  std::string bombsFormat;
  std::string iconFormat;  // the count, then the icon text: that many icons
  std::string livesIcons;
  std::string bombsIcons;
};

struct OverlayLayout {
  float iconSlotWidth = 0.0f;
  float iconStep = 0.0f;
  float iconSize = 0.0f;
  float iconY = 0.0f;
  float centring = 0.0f;
};

struct ResultsLayout {
  float band[2] = {0.0f, 0.0f};
  float titleY = 0.0f;
  float scoreLineY = 0.0f;
  float scoreLineSize = 0.0f;
  std::string scoreLineFormat;  // the label, then the score
  float achievementsBand[2] = {0.0f, 0.0f};
  float achievementsTitleY = 0.0f;
};

struct WaitLayout {
  float band[2] = {0.0f, 0.0f};
  float textY = 0.0f;
  float failureBandHeight = 0.0f;
  float failureLineOffsets[2] = {0.0f, 0.0f};  // second and third line
};

// The options' items: the volume step and limits, and the label formats.
struct OptionsLayout {
  float volumeStep = 0.0f;
  float volumeFloor = 0.0f;  // the ceiling is fadeCap
  float percentScale = 0.0f;
  float percentOffset = 0.0f;
  std::array<std::string, 2> controlFormats;  // label, value: bit clear, bit set
  std::array<std::string, 3> volumeFormats;   // label, percent: 0 or less, 1 to 99, 100 up
};

// The frame of the help and extras pages: a heading band, a panel band ending above the
// list, and the centred title.
struct PageLayout {
  float band[2] = {0.0f, 0.0f};
  float panelTop = 0.0f;
  float titleY = 0.0f;
};

constexpr size_t kHelpLineCount = 13;
constexpr size_t kExtrasColumnCount = 5;
constexpr size_t kExtrasRowCount = 18;
constexpr size_t kExtrasLinesPerPage = 13;

struct HelpLayout {
  float headingX = 0.0f;
  float bodyX = 0.0f;
  float textWidth = 0.0f;   // horizontal scale of every line
  std::vector<float> rows;  // 13 line y values
};

struct ExtrasLayout {
  std::vector<float> columnX;  // x1 to x5
  std::vector<float> rows;     // 18 row y values
  float columnFitWidth = 0.0f;
  std::vector<std::string> page1Lines;  // 13 each, shown as written in every language
  std::vector<std::string> page2Lines;
};

struct FrontEndTuning {
  float listTop = 0.0f;
  float step = 0.0f;
  float fadeCap = 0.0f;
  float fadeFloor = 0.0f;
  float screenMidX = 0.0f;
  float standardTextSize = 0.0f;
  float textFitWidth = 0.0f;
  float bandGap = 0.0f;
  std::string launchPath;
  // Shared with the effects, the HUD and the second mode.
  float imageTuningFloat = 0.0f;
  float titleTextScale = 0.0f;
  FrontEndColours colours;
  ListLayout list;
  LogoLayout logo;
  TitleScreenLayout titleScreen;
  float optionTitleOffset = 0.0f;
  float optionTitleBandHeight = 0.0f;
  float optionTitleTextOffset = 0.0f;
  float confirmBandHeight = 0.0f;
  float confirmSecondLineOffset = 0.0f;
  float bodyTextHeight = 0.0f;
  PauseLayout pause;
  HudLayout hud;
  OverlayLayout overlay;
  ResultsLayout results;
  WaitLayout wait;
  OptionsLayout options;
  PageLayout page;
  HelpLayout help;
  ExtrasLayout extras;
};

// Throws TitleDataError naming a missing or ill-typed entry.
FrontEndTuning BindFrontEndTuning(const TitleData& data);
void SetFrontEndTuning(FrontEndTuning tuning);
const FrontEndTuning& GetFrontEndTuning();

// Binds the front end's and the leaderboard screen's tuning from the loaded title image;
// an unusable entry is reported and ends start-up.
void InitFrontEnd();

}  // namespace starvane
