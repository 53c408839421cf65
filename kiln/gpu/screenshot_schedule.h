// The frames that kiln_screenshot asks for: "FRAME:PATH;FRAME:PATH", FRAME counting
// presented frames from 1.
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <optional>
#include <string>
#include <string_view>

namespace kiln::gpu {

using ScreenshotSchedule = std::map<uint64_t, std::filesystem::path>;

// None, with `error` naming the bad entry, when the text does not follow the form or names
// one frame twice. An empty text is an empty schedule.
std::optional<ScreenshotSchedule> ParseScreenshotSchedule(std::string_view text,
                                                          std::string* error);

// The screenshot as the run's outputs name it (kiln/run_end/run_outputs.h).
std::string ScreenshotOutputName(uint64_t frame, const std::filesystem::path& path);

}  // namespace kiln::gpu
