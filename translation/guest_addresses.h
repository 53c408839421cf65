// Guest addresses at which the runtime and the title reach the program's functions: each
// one has an entry in the function table. A new guest-thread start routine takes the next
// free word address in the code range here and one line in the table.
#pragma once

#include <cstdint>

namespace translation {

// The title's entry point: the platform start-up, run on the title's main thread.
inline constexpr uint32_t kEntryPointAddress = 0x82020000;

// Start routines of the title's guest threads.
inline constexpr uint32_t kMediaWatcherThreadAddress = 0x82020004;
inline constexpr uint32_t kGridWorkerThreadAddress = 0x82020008;
inline constexpr uint32_t kSoundThreadAddress = 0x8202000C;
inline constexpr uint32_t kHandleCloseThreadAddress = 0x82020010;

// Console imports the program answers itself (first word of each import thunk).
inline constexpr uint32_t kSystemLanguageThunk = 0x820E2144;
inline constexpr uint32_t kFixedTwoThunk = 0x820E2164;
inline constexpr uint32_t kSigninStateThunk = 0x820E2184;
inline constexpr uint32_t kTimerFrequencyThunk = 0x820E2304;
inline constexpr uint32_t kConfigSettingThunk = 0x820E23A4;
inline constexpr uint32_t kFixedZeroThunkA = 0x820E23B4;
inline constexpr uint32_t kFillWordsThunk = 0x820E2474;
inline constexpr uint32_t kFixedZeroThunkB = 0x820E2564;
inline constexpr uint32_t kUnavailableThunkA = 0x820E2734;
inline constexpr uint32_t kUnavailableThunkB = 0x820E27B4;
inline constexpr uint32_t kSystemTimeThunk = 0x820E2A04;

}  // namespace translation
