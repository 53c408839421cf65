// The menu step of the front-end and paused states.
#pragma once

#include "game/core/menu_input.h"

namespace starvane {

// Runs the screen's custom input handler when one is installed, else the list
// navigation; advances the front-end timer.
void UpdateMenu(MenuInput* input);

}  // namespace starvane
