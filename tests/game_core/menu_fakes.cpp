// The menus' stand-ins: each call is recorded, and the menu step runs the test's handler.
#include "tests/game_core/recording_fakes.h"

#include <fmt/format.h>

#include "game/frontend/front_end_tuning.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"

namespace starvane {
using testing::Record;

void InitFrontEnd() {
  Record("InitFrontEnd");
}

// Menus.
void UpdateMenu(MenuInput* input) {
  Record(fmt::format("UpdateMenu(pressed={:#x})", input->pressed));
  if (testing::TestMenuHandler()) {
    testing::TestMenuHandler()(input);
  }
}
void ShowTitleScreen() {
  Record("ShowTitleScreen");
}
void ShowMainMenu(uint8_t resetCursor) {
  Record(fmt::format("ShowMainMenu({})", resetCursor));
}
void ShowPauseMenu(uint8_t resetCursor) {
  Record(fmt::format("ShowPauseMenu({})", resetCursor));
}
void ShowResultsScreen() {
  Record("ShowResultsScreen");
}
void ShowHudOnly() {
  Record("ShowHudOnly");
}

}  // namespace starvane
