// The title's calls that open a system screen, in a file of their own so that test
// programs can stand in for them without the rest of the screens' state.
#include "console/kernel/win32_errors.h"
#include "console/xam/online_records.h"
#include "console/xam/system_screens.h"
#include "kiln/online/system_screens.h"

namespace console::xam {

uint32_t XShowSigninUI(uint32_t /*pane_count*/, uint32_t /*flags*/) {
  kiln::online::SystemScreens* screens = kiln::online::GetSystemScreens();
  return screens != nullptr && screens->ShowSignin() ? kErrorSuccess : kErrorFunctionFailed;
}

uint32_t XShowAchievementsUI(uint32_t /*user_index*/) {
  kiln::online::SystemScreens* screens = kiln::online::GetSystemScreens();
  return screens != nullptr && screens->ShowAchievements() ? kErrorSuccess : kErrorFunctionFailed;
}

uint32_t XShowGamerCardUI(uint32_t /*user_index*/, uint64_t xuid) {
  kiln::online::SystemScreens* screens = kiln::online::GetSystemScreens();
  return screens != nullptr && screens->ShowGamerCard(xuid) ? kErrorSuccess : kErrorFunctionFailed;
}

}  // namespace console::xam
