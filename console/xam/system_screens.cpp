/*
 * Reports whether a system screen is open; without a screens object the answer is no.
 */
#include "console/xam/system_screens.h"

#include "kiln/online/system_screens.h"

namespace console::xam {

bool IsSystemScreenOpen() {
  kiln::online::SystemScreens* screens = kiln::online::GetSystemScreens();
  return screens != nullptr && screens->IsOpen();
}

}  // namespace console::xam
