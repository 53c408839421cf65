/*
 * Carries the console's sign-in, system UI, language and music-control answers into the title's
 * state. InitSystemServices has to run before PumpNotifications, because it creates the listener
 * that the pump reads. Each pump takes at most one notification and passes it to
 * HandleNotification, leaving others for later calls. MediaWatcherThread loops without end and
 * hands its result over through an atomic flag.
 */
#include "game/core/system_services.h"

#include <atomic>

#include "console/kernel/threads.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/notify.h"
#include "console/xam/user.h"
#include "game/core/control_settings.h"
#include "game/core/game_flow_state.h"
#include "game/core/signin.h"
#include "game/core/strings.h"

namespace starvane {
namespace {

constexpr uint64_t kNotificationAreas = 3;  // system and online
constexpr uint32_t kSystemUiNotification = 9;
constexpr uint32_t kSigninChangedNotification = 10;
constexpr uint32_t kProfileSettingsChangedNotification = 14;
constexpr uint32_t kMediaWatcherProcessor = 3;
constexpr uint32_t kMediaWatcherPeriodMs = 20;

uint32_t listener = 0;
// Starts at 1, the same value a failed query gives, so the music is the title's until the watcher
// first stores an answer.
std::atomic<uint32_t> musicControl{1};

}  // namespace

void InitSystemServices() {
  // The platform's online services are unavailable; their answers do not matter.
  console::xam::StartupSystemCall(0);
  console::xam::InitOnlineRequestTable(0, 0);
  listener = console::xam::XNotifyCreateListener(kNotificationAreas);
  // All four slots are reset here because the sign-in pass below resets just those whose user came
  // or went, and a slot that is empty at start-up counts as neither.
  for (int32_t i = 0; i < 4; ++i) {
    ResetControlSettings(i);
  }
  HandleSigninChange();
}

void PumpNotifications() {
  uint32_t id = 0;
  uint32_t parameter = 0;
  if (console::xam::XNotifyGetNext(listener, 0, &id, &parameter)) {
    HandleNotification(id, parameter);
  }
}

void HandleNotification(uint32_t id, uint32_t parameter) {
  switch (id) {
    case kSystemUiNotification:
      GetGameFlowState().systemUiShown = parameter != 0 ? 1 : 0;
      break;
    case kSigninChangedNotification:
    // Both notifications query all slots again; where the same user is still present,
    // ApplySigninChange refreshes the sign-in state without resetting or rereading the settings.
    case kProfileSettingsChangedNotification:
      HandleSigninChange();
      break;
    default:
      break;
  }
}

void HandleSigninChange() {
  SigninSnapshot now;
  for (uint32_t i = 0; i < now.size(); ++i) {
    uint64_t user = 0;
    if (console::xam::XUserGetXUID(i, &user) != console::kErrorSuccess) {
      user = 0;  // a failed query counts as no user
    }
    now[i] = SlotSignin{user, console::xam::XUserGetSigninState(i)};
  }
  ApplySigninChange(now);
}

void QueryLanguage() {
  SetLanguage(console::xam::XGetLanguage());
}

void MediaWatcherThread(translation::GuestContext& /*ctx*/, uint8_t* /*base*/) {
  console::kernel::XSetThreadProcessor(console::kernel::GetCurrentThread(), kMediaWatcherProcessor);
  for (;;) {
    uint32_t flag = 1;
    if (console::xam::XMPTitleHasPlaybackControl(&flag) != console::kErrorSuccess) {
      flag = 1;  // a failed query leaves the music to the title
    }
    // Relaxed order is enough because no other data is published along with the flag.
    musicControl.store(flag, std::memory_order_relaxed);
    console::kernel::Sleep(kMediaWatcherPeriodMs);
  }
}

uint32_t GetMusicControlFlag() {
  return musicControl.load(std::memory_order_relaxed);
}

}  // namespace starvane
