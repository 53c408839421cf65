/*
 * Answers questions about the title's users from one of two sources, chosen on each call by the
 * online_profiles flag: the profiles in the online store, or a single local user. The first query
 * also registers a callback that turns a later flag change into a sign-in notification, so a
 * listening title can ask again. The language, the start-up calls and the sign-in state without
 * profiles are passed on through CallProgramAnswer.
 */
#include "console/xam/user.h"

#include <mutex>

#include "console/kernel/guest_thread.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/online_request.h"
#include "kiln/cvar/flag.h"
#include "kiln/logging/logging.h"
#include "kiln/system/notifications.h"
#include "translation/guest_addresses.h"

KILN_DEFINE_FLAG(bool, online_profiles, true, "Online",
                 "Players sign in with profiles of the local online store (slot 0 starts "
                 "signed in); off: one local user on slot 0.");

namespace console::xam {
namespace {

using kernel::CallProgramAnswer;

constexpr uint32_t kSignedInOnline = 2;

// The title hears of the flag's change as of a sign-in change.
void WatchOnlineProfilesFlag() {
  static std::once_flag once;
  // Queries come in repeatedly and perhaps from several threads, and a second registration would
  // post each change twice.
  std::call_once(once, [] {
    kiln::cvar::RegisterChangeCallback("online_profiles", [](const std::string&) {
      kiln::system::Notifications().Post(kiln::system::kNotificationAreaSystem,
                                         kiln::system::kNotificationSigninChanged, 0);
    });
  });
}

}  // namespace

bool UsesOnlineProfiles() {
  WatchOnlineProfilesFlag();
  return FLAGS_online_profiles.get();
}

uint32_t XUserGetXUID(uint32_t user_index, uint64_t* xuid) {
  if (user_index > 3) {
    return kErrorInvalidParameter;
  }
  if (!UsesOnlineProfiles()) {
    if (user_index != 0) {
      return kErrorNoSuchUser;
    }
    *xuid = kLocalUserXuid;
    return kErrorSuccess;
  }
  // A missing store is treated like an empty slot: both end in kErrorNoSuchUser and leave `xuid`
  // unwritten.
  std::optional<kiln::online::Profile> profile =
      Store() != nullptr ? Store()->SlotProfile(user_index) : std::nullopt;
  if (!profile) {
    return kErrorNoSuchUser;
  }
  *xuid = profile->xuid;
  return kErrorSuccess;
}

uint32_t XUserGetSigninState(uint32_t user_index) {
  if (!UsesOnlineProfiles()) {
    return static_cast<uint32_t>(CallProgramAnswer(translation::kSigninStateThunk, {user_index}));
  }
  // The return value is a state and has no room for an error, so a slot outside 0..3 reads as not
  // signed in, where XUserGetXUID refuses it.
  if (user_index > 3 || Store() == nullptr || !Store()->SlotProfile(user_index)) {
    return 0;
  }
  return kSignedInOnline;
}

uint32_t XUserSetContext(uint32_t user_index, uint32_t context_id, uint32_t value) {
  KILN_LOG_DEBUG(KILN_LOG_CATEGORY("online"), "User {} context {:04X} = {}", user_index, context_id,
                 value);
  return kErrorSuccess;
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
