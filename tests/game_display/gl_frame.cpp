/*
 * Renders one frame through the real gl path and judges it against a stored picture. The drawing,
 * the present and the read-back run in that order on the harness's drawing thread, and the image
 * comes back to the caller by value. The comparison saves the frame first, then loads the
 * reference, checks the sizes and counts differing pixels; its result is an error text, empty on a
 * match.
 */
#include "tests/game_display/gl_frame.h"

#include <fmt/format.h>

#include "console/gfx/device.h"
#include "game/display/display_device.h"
#include "kiln/base/filesystem.h"
#include "tests/kiln_ui/gl_harness.h"

namespace starvane::testing {

kiln::gpu::Image RenderGlFrame(const std::function<void()>& draw) {
  kiln::testing::GlHarness harness;
  kiln::gpu::Image frame;
  kiln::testing::RunOnDrawingThread([&] {
    draw();
    // GetDevice is called only after `draw`, because `draw` is what makes the display.
    console::gfx::Present(GetDevice());
    frame = kiln::testing::ReadWindowPixels(1280, 720);
  });
  return frame;
}

std::string CompareWithReference(const kiln::gpu::Image& frame, const std::string& name,
                                 int tolerance, size_t allowedPixels) {
  const std::filesystem::path output =
      kiln::filesystem::GetExecutableFolder() / "test-output" / (name + ".png");
  std::filesystem::create_directories(output.parent_path());
  std::string error;
  // Saved before the reference is read, so a missing or unreadable reference still leaves a
  // picture to look at.
  if (!kiln::gpu::WritePngFile(output, frame.width, frame.height, frame.rgba, &error)) {
    return error;
  }
  const std::filesystem::path reference =
      std::filesystem::path(STARVANE_DISPLAY_REFERENCES) / (name + ".png");
  std::optional<kiln::gpu::Image> expected = kiln::gpu::ReadImageFile(reference, &error);
  if (!expected) {
    return fmt::format("{} (the frame is in {})", error,
                       std::filesystem::absolute(output).string());
  }
  // The loop below indexes both images with one offset, so the sizes must agree first.
  if (expected->width != frame.width || expected->height != frame.height) {
    return fmt::format("the frame is {} x {}, the reference {} x {}", frame.width, frame.height,
                       expected->width, expected->height);
  }
  size_t differing = 0;
  // Four bytes a pixel, of which the alpha is not compared. With a tolerance of 8, a channel off
  // by 8 passes and one off by 9 counts.
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    for (size_t c = 0; c < 3; ++c) {
      if (std::abs(int(frame.rgba[i + c]) - int(expected->rgba[i + c])) > tolerance) {
        ++differing;
        // A pixel counts once, however many of its channels differ.
        break;
      }
    }
  }
  if (differing > allowedPixels) {
    return fmt::format("{} pixels differ from {} by more than {} (see {})", differing,
                       reference.string(), tolerance, std::filesystem::absolute(output).string());
  }
  return {};
}

}  // namespace starvane::testing
