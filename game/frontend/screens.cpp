// The options entry, empty until the options screens land: selecting it does nothing.
#include "game/frontend/screens.h"

namespace starvane {

void EnterOptionsMenu(MenuInput* /*input*/) {}

}  // namespace starvane
