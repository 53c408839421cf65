// Recording stand-ins for the subsystems the game core calls (menus, sound, the second
// mode, the first mode's world): each call is logged in order, and the menu step can run
// a handler the test gives it.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "game/core/menu_input.h"

namespace starvane::testing {

std::vector<std::string>& Calls();
void ClearCalls();

// Runs inside UpdateMenu, as a screen's input handler would.
void SetMenuHandler(std::function<void(MenuInput*)> handler);

}  // namespace starvane::testing
