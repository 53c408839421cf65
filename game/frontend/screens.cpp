// The front end's entry points, empty until the menus land: no screen is shown and no
// menu reacts, so the title stays on its first screen.
#include "game/frontend/screens.h"
#include "game/frontend/front_end_drawing.h"
#include "game/frontend/menu.h"

namespace starvane {

void UpdateMenu(MenuInput* /*input*/) {}
void ShowTitleScreen() {}
void ShowMainMenu(uint8_t /*resetCursor*/) {}
void ShowPauseMenu(uint8_t /*resetCursor*/) {}
void ShowResultsScreen(uint8_t /*painterChoice*/) {}
void ShowHudOnly() {}

void DrawFrontEnd() {}

void PaintCurrentScreen() {}

void DrawFrontEndOverlay() {}

}  // namespace starvane
