/*
 * Turns the flag's text into a map from frame to path by cutting one entry at a time off the
 * front; the first bad entry ends the parse and drops what was gathered.
 */
#include "kiln/gpu/screenshot_schedule.h"

#include <charconv>

#include <fmt/format.h>

namespace kiln::gpu {

std::optional<ScreenshotSchedule> ParseScreenshotSchedule(std::string_view text,
                                                          std::string* error) {
  ScreenshotSchedule schedule;
  auto fail = [&](std::string_view entry, std::string_view why) {
    if (error) {
      *error = fmt::format("kiln_screenshot: bad entry '{}': {}", entry, why);
    }
    return std::nullopt;
  };
  while (!text.empty()) {
    size_t end = text.find(';');
    std::string_view entry = text.substr(0, end);
    text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
    // Empty entries are skipped, so a trailing or doubled ';' does no harm.
    if (entry.empty()) {
      continue;
    }
    // Only the first colon splits, so a path may hold more of them: 5:C:/a.png is frame 5 and path
    // C:/a.png.
    size_t colon = entry.find(':');
    if (colon == std::string_view::npos) {
      return fail(entry, "expected FRAME:PATH");
    }
    std::string_view frame_text = entry.substr(0, colon);
    std::string_view path = entry.substr(colon + 1);
    uint64_t frame = 0;
    auto [ptr, ec] =
        std::from_chars(frame_text.data(), frame_text.data() + frame_text.size(), frame);
    // from_chars stops quietly at the first non-digit; the pointer test is what refuses '12x'.
    if (ec != std::errc() || ptr != frame_text.data() + frame_text.size() || frame == 0) {
      return fail(entry, "the frame is not a number from 1 up");
    }
    if (path.empty()) {
      return fail(entry, "the path is empty");
    }
    if (!schedule.emplace(frame, std::filesystem::path(path)).second) {
      return fail(entry, "that frame is named twice");
    }
  }
  return schedule;
}

std::string ScreenshotOutputName(uint64_t frame, const std::filesystem::path& path) {
  return fmt::format("screenshot of frame {} ({})", frame, path.string());
}

}  // namespace kiln::gpu
