#include "console/xam/user.h"

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"
#include "translation/guest_addresses.h"

namespace console::xam {

using kernel::CallProgramAnswer;

uint32_t XUserGetXUID(uint32_t user_index, uint64_t* xuid) {
  if (user_index > 3) {
    return kErrorInvalidParameter;
  }
  if (user_index != 0) {
    return kErrorNoSuchUser;
  }
  *xuid = kLocalUserXuid;
  return kErrorSuccess;
}

uint32_t XUserGetSigninState(uint32_t user_index) {
  return static_cast<uint32_t>(CallProgramAnswer(translation::kSigninStateThunk, {user_index}));
}

uint32_t XGetLanguage() {
  return static_cast<uint32_t>(CallProgramAnswer(translation::kSystemLanguageThunk, {}));
}

uint32_t XMPTitleHasPlaybackControl(uint32_t* title_has_control) {
  *title_has_control = 1;
  return kErrorSuccess;
}

uint32_t StartupSystemCall(uint32_t argument) {
  return static_cast<uint32_t>(CallProgramAnswer(translation::kUnavailableThunkA, {1, argument}));
}

uint32_t InitOnlineRequestTable(uint32_t first, uint32_t second) {
  return static_cast<uint32_t>(
      CallProgramAnswer(translation::kUnavailableThunkB, {1, first, second}));
}

}  // namespace console::xam
