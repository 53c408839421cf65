// Recording stand-ins for every subsystem the game core calls (display, objects, effects,
// the second mode, menus, online pump, sound): each call is logged in order, the menu
// step can run a handler the test gives it, and the first mode can have a test ship.
// The display's and the menus' stand-ins are in files of their own, so a test program
// can link the real ones instead.
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <vector>

#include "game/core/achievements.h"
#include "game/core/menu_input.h"

namespace starvane {

// The first mode's ship as the stand-ins report it.
class PlayerShip {
 public:
  Point2 position;
  ShipProgress progress;
};

namespace testing {

std::vector<std::string>& Calls();
void ClearCalls();
void Record(std::string call);

// Runs inside UpdateMenu, as a screen's input handler would.
void SetMenuHandler(std::function<void(MenuInput*)> handler);
std::function<void(MenuInput*)>& TestMenuHandler();

// The ship FirstLivePlayer answers; none by default.
std::optional<PlayerShip>& TestShip();

// While set, the attract mode's attractor cannot be allocated.
bool& RefuseAttractor();

// The frame step the display set-up picks.
inline constexpr float kTestFrameStep = 1.0f / 64.0f;

}  // namespace testing
}  // namespace starvane
