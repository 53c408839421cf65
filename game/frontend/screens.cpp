// The front end in a game, empty until it lands: pausing and the end of a game change
// the game state but show no screen, the HUD and the overlay draw nothing, and the
// options entry does nothing.
#include "game/frontend/screens.h"
#include "game/frontend/front_end_drawing.h"

namespace starvane {

void ShowPauseMenu(uint8_t /*resetCursor*/) {}
void ShowResultsScreen(uint8_t /*painterChoice*/) {}
void EnterOptionsMenu(MenuInput* /*input*/) {}
void DrawGameHud() {}
void DrawFrontEndOverlay() {}

}  // namespace starvane
