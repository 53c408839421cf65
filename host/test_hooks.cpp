/*
 * Checks the requested screenshots and audio capture in turn and stops at the first problem.
 * Screenshots are registered as expected outputs only after every check has passed, so a refused
 * run registers none.
 */
#include "host/test_hooks.h"

#include <optional>
#include <string>

#include "host/host_log.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/runtime_flags.h"
#include "kiln/gpu/screenshot_schedule.h"
#include "kiln/run_end/run_outputs.h"

namespace kiln {
namespace {

bool Refuse(const std::string& text) {
  HOST_LOG_ERROR("SetupPresentation", "{}", text);
  return false;
}

}  // namespace

bool CheckTestHooks(bool has_graphics) {
  std::string error;
  std::optional<gpu::ScreenshotSchedule> screenshots =
      gpu::ParseScreenshotSchedule(FLAGS_kiln_screenshot.get(), &error);
  // No value means the flag did not parse, with the reason in `error`. An empty schedule is a
  // valid result: no screenshot was asked for.
  if (!screenshots) {
    return Refuse(error);
  }
  if (!screenshots->empty() && !has_graphics) {
    return Refuse(
        "--kiln_screenshot needs a graphics system: without --gpu_plugin no frame is drawn");
  }
  const uint64_t last_frame = chrono::FrameLimit();
  for (const auto& [frame, path] : *screenshots) {
    // A limit of 0 means there is no last frame. With a limit of 100, frame 100 is accepted and
    // frame 101 refused.
    if (last_frame != 0 && frame > last_frame) {
      return Refuse(fmt::format(
          "--kiln_screenshot asks for frame {}, after the last frame (--kiln_exit_after_frames={})",
          frame, last_frame));
    }
    if (std::optional<std::string> why = WhyPathIsNotWritable(path)) {
      return Refuse(fmt::format("--kiln_screenshot cannot write {}: {}", path.string(), *why));
    }
  }
  const std::string capture = FLAGS_kiln_audio_capture.get();
  if (!capture.empty()) {
    if (std::optional<std::string> why = WhyPathIsNotWritable(capture)) {
      return Refuse(fmt::format("--kiln_audio_capture cannot write {}: {}", capture, *why));
    }
  }
  for (const auto& [frame, path] : *screenshots) {
    ExpectOutput(gpu::ScreenshotOutputName(frame, path));
  }
  return true;
}

}  // namespace kiln
