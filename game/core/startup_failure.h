// Start-up failures (unusable title data, a device that cannot be made) and the
// disc-read error that texture and wave-bank loading fall back on: each is logged, shown
// in a message box, and ends the title with exit code 1 through the end-title function.
#pragma once

#include <cstdint>
#include <functional>
#include <string_view>

namespace starvane {

// Ends the title with the given exit code. Installed by the game core at start-up.
using EndTitleFunction = std::function<void(uint32_t exitCode)>;
void SetEndTitleFunction(EndTitleFunction endTitle);

constexpr uint32_t kStartupFailureExitCode = 1;

// Logs `message`, shows it, and ends the title. Returns only when no end-title function
// is installed (or it returned); the caller then stops what it was doing.
void ReportStartupFailure(std::string_view message);

// A game data file that is missing or cannot be read.
void HandleDiscReadError(std::string_view file);

}  // namespace starvane
