// Console imports the program answers itself, in the translated-function shape: arguments
// from r3 up, the result (where there is one) in r3, guest memory written big-endian
// through the address rule. The function table maps their import thunks to them.
#pragma once

#include <cstdint>

#include "translation/guest_context.h"

namespace translation {

// The system language: r3 = 1.
void SystemLanguageOverride(GuestContext& ctx, uint8_t* base);
// r3 = 2.
void FixedTwoOverride(GuestContext& ctx, uint8_t* base);
// r3 = 1 for user 0 or "any user" (low byte 0xFF), else 0: only the first user is signed
// in, locally.
void SigninStateOverride(GuestContext& ctx, uint8_t* base);
// r3 = 50,000,000, the performance counter's ticks per second.
void TimerFrequencyOverride(GuestContext& ctx, uint8_t* base);
// A configuration-setting query (r3 category, r4 setting, r5 buffer, r6 buffer size,
// r7 returned-size address): one word, 0x00400100 for category 2 setting 2, else 0; the
// returned size is 4. r3 = 0.
void ConfigSettingOverride(GuestContext& ctx, uint8_t* base);
// r3 = 0.
void FixedZeroOverrideA(GuestContext& ctx, uint8_t* base);
// Fills (r4 / 4) words at r3 with the pattern r5; r3 unchanged.
void FillWordsOverride(GuestContext& ctx, uint8_t* base);
// r3 = 0.
void FixedZeroOverrideB(GuestContext& ctx, uint8_t* base);
// r3 = 0x800072AF: the service is not available.
void UnavailableOverrideA(GuestContext& ctx, uint8_t* base);
void UnavailableOverrideB(GuestContext& ctx, uint8_t* base);
// Writes the host's system time at r3 as 100-ns intervals since 1601-01-01 UTC;
// r3 unchanged.
void SystemTimeOverride(GuestContext& ctx, uint8_t* base);

}  // namespace translation
