// The display as the title's main function drives it: set-up at start-up, and the render
// pass and present of every frame.
#pragma once

#include <cstdint>

namespace starvane {

// Display mode, frame step (GameFlowState::frameStep), device, vertex declaration,
// shaders and textures.
void InitRenderResources();
void InitFont();
void CreateRenderTargets();
void SetWorldConstants();
// Resets the render state before the render pass.
void ResetFrameState();
// The render pass of the frame.
void RenderFrame();
// Presents the frame on the graphics device.
void PresentFrame();

// The figures of the timing overlay, each already in its display unit.
struct TimingLines {
  double framesPerSecond = 0.0;
  double frameTime = 0.0;
  double frontOfFrame = 0.0;  // previous present, polling, notifications, online, game flow
  double worldAndSound = 0.0;
  double render = 0.0;
  double gridWorker = 0.0;
};
// Draws the timing overlay over the frame.
void DrawTimingOverlay(const TimingLines& lines);

// Advances the floating texts and score popups one frame.
void UpdateFloatingTexts();

}  // namespace starvane
