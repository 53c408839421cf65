// The function table: every function the runtime or the title reaches by guest address,
// sorted by address and ended by a zero entry. The rest of the title is native code that
// calls itself directly, so the table is small.
#include "game/core/system_services.h"
#include "generated/default/image_info.h"
#include "generated/default/platform_startup.h"
#include "sound/engine/sound_engine.h"
#include "translation/image_layout.h"
#include "translation/import_answers.h"

namespace starvane {
namespace {

using namespace translation;

constexpr GuestFunctionMapEntry kFunctionMap[] = {
    {kEntryPointAddress, &PlatformStartup},
    {kMediaWatcherThreadAddress, &MediaWatcherThread},
    {kSoundThreadAddress, &SoundThreadProc},
    {kSystemLanguageThunk, &SystemLanguageOverride},
    {kFixedTwoThunk, &FixedTwoOverride},
    {kSigninStateThunk, &SigninStateOverride},
    {kTimerFrequencyThunk, &TimerFrequencyOverride},
    {kConfigSettingThunk, &ConfigSettingOverride},
    {kFixedZeroThunkA, &FixedZeroOverrideA},
    {kFillWordsThunk, &FillWordsOverride},
    {kFixedZeroThunkB, &FixedZeroOverrideB},
    {kUnavailableThunkA, &UnavailableOverrideA},
    {kUnavailableThunkB, &UnavailableOverrideB},
    {kSystemTimeThunk, &SystemTimeOverride},
    {0, nullptr},
};

}  // namespace

const PPCImageInfo kImageInfo = {
    kGuestCodeBase,
    kGuestCodeSize,
    kGuestImageBase,
    kGuestImageSize,
    kFunctionMap,
    0,
    {},
    nullptr,
    {kImageInfoAbiTag[0], kImageInfoAbiTag[1], kImageInfoAbiTag[2], kImageInfoAbiTag[3],
     kImageInfoAbiTag[4], kImageInfoAbiTag[5], kImageInfoAbiTag[6], kImageInfoAbiTag[7]},
};

}  // namespace starvane
