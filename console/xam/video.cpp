/*
 * Reports the video mode that the kiln_video_mode flag names in a fixed table. The flag's check
 * and the query share one lookup, so a name that passes the check is also found later.
 */
#include "console/xam/video.h"

#include <array>
#include <optional>
#include <string>

#include "kiln/cvar/flag.h"

namespace console::xam {
namespace {

struct NamedMode {
  const char* name;
  VideoMode mode;
};

constexpr std::array<NamedMode, 3> kModes = {{
    {"720p60", {1280, 720, false, true, true, 60.0f, 1}},
    {"720p50", {1280, 720, false, true, true, 50.0f, 3}},
    {"480p60", {640, 480, false, false, false, 60.0f, 1}},
}};

// The match is exact, including case; an unknown name gives null.
const NamedMode* FindMode(const std::string& name) {
  for (const NamedMode& mode : kModes) {
    if (name == mode.name) {
      return &mode;
    }
  }
  return nullptr;
}

// A returned string is the reason for refusal, and nullopt accepts the name.
std::optional<std::string> CheckMode(const std::string& name) {
  if (FindMode(name) == nullptr) {
    return "the video mode must be 720p60, 720p50 or 480p60";
  }
  return std::nullopt;
}

}  // namespace
}  // namespace console::xam

KILN_DEFINE_FLAG(std::string, kiln_video_mode, "720p60", "Testing",
                 "The video mode the console reports: 720p60, 720p50 or 480p60.",
                 kiln::cvar::kLifecycleStartup, &console::xam::CheckMode);

namespace console::xam {

// Dereferences the lookup without a test, relying on CheckMode and on a default that is in the
// table.
void XGetVideoMode(VideoMode* mode) {
  *mode = FindMode(FLAGS_kiln_video_mode.get())->mode;
}

}  // namespace console::xam
