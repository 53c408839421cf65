// The help page: the controls, then the score steps of the mode being played (the first
// mode's outside a game), with the first mode's extra notes.
#include <array>
#include <string_view>

#include "game/core/game_flow_state.h"
#include "game/core/strings.h"
#include "game/display/text.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/front_end_tuning.h"
#include "game/frontend/options_menu.h"
#include "game/objects/award_steps.h"
#include "game/second_mode/awards.h"

namespace starvane {
namespace {

constexpr uint32_t kStringHelp = 31;
constexpr uint32_t kFirstLineString = 64;
constexpr size_t kIntervalLines[2] = {6, 8};  // lines 7 to 9 take an interval
constexpr size_t kSecondModeLineCount = 9;
constexpr size_t kHeadingLines[2] = {0, 5};

// The steps of lines 7 to 9: weapon upgrade, extra life, extra bomb.
std::array<int64_t, 3> AwardIntervals(bool secondMode) {
  if (secondMode) {
    return {kAwardSteps.powerUp, kAwardSteps.life, kAwardSteps.bomb};
  }
  return {kShipAwardSteps.powerUp, kShipAwardSteps.life, kShipAwardSteps.bomb};
}

// The string's one %s replaced by `argument` and %% by %, cut to fit the buffer.
const char* Substitute(std::string_view text, std::string_view argument,
                       std::array<char, 256>& buffer) {
  size_t length = 0;
  auto put = [&](char c) {
    if (length + 1 < buffer.size()) {
      buffer[length++] = c;
    }
  };
  for (size_t i = 0; i < text.size(); ++i) {
    const char next = i + 1 < text.size() ? text[i + 1] : '\0';
    if (text[i] == '%' && next == 's') {
      for (char c : argument) {
        put(c);
      }
      ++i;
    } else if (text[i] == '%' && next == '%') {
      put('%');
      ++i;
    } else {
      put(text[i]);
    }
  }
  buffer[length] = '\0';
  return buffer.data();
}

}  // namespace

void DrawHelpPage() {
  const FrontEndTuning& tuning = GetFrontEndTuning();
  const HelpLayout& help = tuning.help;
  DrawPageBands();
  DrawScreenTitle(tuning.page.titleY, tuning.colours.text, GetString(kStringHelp));

  const GameFlowState& flow = GetGameFlowState();
  const bool secondMode = flow.InGame() && flow.gameMode != 0;
  const std::array<int64_t, 3> intervals = AwardIntervals(secondMode);
  const size_t lineCount = secondMode ? kSecondModeLineCount : kHelpLineCount;
  std::array<char, 256> buffer{};
  for (size_t line = 0; line < lineCount; ++line) {
    const bool heading = line == kHeadingLines[0] || line == kHeadingLines[1];
    const uint32_t string = kFirstLineString + static_cast<uint32_t>(line);
    const char* text = nullptr;
    if (line >= kIntervalLines[0] && line <= kIntervalLines[1]) {
      const char* number = FormatNumber(intervals[line - kIntervalLines[0]]);
      text = Substitute(GetString(string), number, buffer);
    } else {
      text = GetString(string);
    }
    DrawTextfE(heading ? help.headingX : help.bodyX, help.rows[line], help.textWidth,
               tuning.bodyTextHeight, tuning.textFitWidth,
               heading ? tuning.colours.text : tuning.colours.accentText, "{}", text);
  }
}

}  // namespace starvane
