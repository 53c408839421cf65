// The platform's system services as the title uses them: start-up, one system
// notification per frame (system UI shown or hidden, sign-in and profile changes), the
// sign-in states of the four slots, the system language, and the media watcher that says
// whether the title may play its own music.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace starvane {

// The notification listener, the control settings' defaults and the first sign-in pass.
void InitSystemServices();
// Handles at most one waiting notification.
void PumpNotifications();
void HandleNotification(uint32_t id, uint32_t parameter);
// Reads the slots' users and sign-in states and applies the change.
void HandleSigninChange();
// Stores the platform's system language as the language of the strings.
void QueryLanguage();

// The media watcher thread's start routine (its parameter is not used): puts itself on
// hardware thread 3 and asks every 20 ms whether the title may play its own music.
void MediaWatcherThread(translation::GuestContext& ctx, uint8_t* base);
// Non-zero while the title may play its own music (also before the watcher's first ask).
uint32_t GetMusicControlFlag();

}  // namespace starvane
