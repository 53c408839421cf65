// The display's stand-ins: each call is recorded; the display set-up picks the test's
// frame step, and a present counts a frame.
#include "tests/game_core/recording_fakes.h"

#include <fmt/format.h>

#include "game/core/frame_step.h"
#include "game/display/display.h"
#include "kiln/chrono/frame_clock.h"

namespace starvane {

using testing::Record;

// Display.
void InitRenderResources() {
  Record("InitRenderResources");
  SetFrameStep(testing::kTestFrameStep);
}
void InitFont() {
  Record("InitFont");
}
void CreateRenderTargets() {
  Record("CreateRenderTargets");
}
void SetWorldConstants() {
  Record("SetWorldConstants");
}
void ResetFrameState() {
  Record("ResetFrameState");
}
void RenderFrame() {
  Record("RenderFrame");
}
void PresentFrame() {
  Record("PresentFrame");
  kiln::chrono::NotifyFramePresented();
}
void DrawTimingOverlay(const TimingLines& lines) {
  Record(fmt::format("DrawTimingOverlay({:.1f} fps, {:.1f} ms a frame)", lines.framesPerSecond,
                     lines.frameTime));
}
void UpdateFloatingTexts() {
  Record("UpdateFloatingTexts");
}

}  // namespace starvane
