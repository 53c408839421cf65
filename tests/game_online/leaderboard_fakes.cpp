/*
 * Stands in for the menu, cue, text and system screen functions by defining them under their real
 * names, so that code linked with it calls these instead. Most calls are turned into a line of
 * text and appended to one shared list, which lets a test check their order across menus, cues and
 * system screens. Drawn text goes to a second list with its placement and colour. Both lists last
 * for the whole process, so a test has to clear them before it relies on their contents.
 */
#include "tests/game_online/leaderboard_fakes.h"

#include <fmt/format.h>

#include <cstring>

#include "console/kernel/win32_errors.h"
#include "console/xam/online_records.h"
#include "console/xam/system_screens.h"
#include "game/frontend/front_end_list.h"
#include "game/frontend/screens.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace testing {

std::vector<std::string>& LeaderboardCalls() {
  // The list is created on first use and returned by reference, so the fakes and the tests work on
  // the same object.
  static std::vector<std::string> calls;
  return calls;
}

std::vector<DrawnText>& DrawnTexts() {
  static std::vector<DrawnText> texts;
  return texts;
}

void ClearLeaderboardRecords() {
  LeaderboardCalls().clear();
  DrawnTexts().clear();
}

}  // namespace testing

using testing::LeaderboardCalls;

void ShowMainMenu(uint8_t resetCursor) {
  // The formatter prints a uint8_t as a number and not as a character, so 0 is recorded as
  // "ShowMainMenu(0)".
  LeaderboardCalls().push_back(fmt::format("ShowMainMenu({})", resetCursor));
}
void ShowPauseMenu(uint8_t resetCursor) {
  LeaderboardCalls().push_back(fmt::format("ShowPauseMenu({})", resetCursor));
}
void PlayPrimaryCue(int32_t id) {
  LeaderboardCalls().push_back(fmt::format("cue {}", id));
}
void DrawMenuRow(float y0, float y1) {
  LeaderboardCalls().push_back(fmt::format("band {} {}", y0, y1));
}

// The sink: one font code is one unit wide.
float MeasureText(std::string_view codes) {
  return static_cast<float>(codes.size());
}
void DrawFormattedText(const TextPlacement& placement, const Colour& colour,
                       fmt::string_view format, fmt::format_args args) {
  // The text is formatted at once because the arguments only refer to the caller's values, which
  // may be gone by the time a test reads the record.
  testing::DrawnTexts().push_back({fmt::vformat(format, args), placement.x, placement.y,
                                   placement.size, placement.align, colour});
}
const char* FormatNumber(int64_t value) {
  // The returned pointer is good only until the next call, which overwrites the same string. The
  // "#" marks numbers that came through here: 1200 gives "#1200".
  static std::string text;
  text = fmt::format("#{}", value);
  return text.c_str();
}

}  // namespace starvane

namespace console::xam {

using starvane::testing::LeaderboardCalls;

uint32_t XShowGamerCardUI(uint32_t /*user_index*/, uint64_t xuid) {
  // The id is written in hexadecimal with its prefix, so 255 appears as 0xff. The user index is
  // not recorded.
  LeaderboardCalls().push_back(fmt::format("GamerCard({:#x})", xuid));
  return kErrorSuccess;
}
uint32_t XShowSigninUI(uint32_t /*pane_count*/, uint32_t /*flags*/) {
  // Success is returned at once, but nobody is signed in by this call.
  LeaderboardCalls().push_back("Signin");
  return kErrorSuccess;
}

}  // namespace console::xam
