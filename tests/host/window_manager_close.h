// Closing an X window as a window manager does, apart from the tests so Xlib's macros stay
// out of them.
#pragma once

#include <string>

namespace starvane::testing {

// Sends WM_DELETE_WINDOW to `window` (its id as xdotool prints it) on `display`; false
// when the display cannot be opened.
bool SendDeleteWindow(const std::string& display, const std::string& window);

}  // namespace starvane::testing
