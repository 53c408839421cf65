// The dialogs' entry points, empty until the local online services land: no dialog
// shows, and the title carries on as if it had been closed at once.
#include "console/xam/system_ui.h"

#include "console/kernel/win32_errors.h"

namespace console::xam {

uint32_t XShowAchievementsUI(uint32_t /*user_index*/) {
  return kErrorSuccess;
}

uint32_t XShowSigninUI(uint32_t /*panes*/, uint32_t /*flags*/) {
  return kErrorSuccess;
}

}  // namespace console::xam
