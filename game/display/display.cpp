// The display's entry points, empty until the display lands: nothing is set up or drawn,
// and a presented frame only counts as presented (what the graphics device does with no
// graphics system), so game time and the runtime's frame hooks go on.
#include "game/display/display.h"

#include "kiln/chrono/frame_clock.h"

namespace starvane {

void InitRenderResources() {}
void InitFont() {}
void CreateRenderTargets() {}
void SetWorldConstants() {}
void ResetFrameState() {}
void RenderFrame() {}

void PresentFrame() {
  kiln::chrono::NotifyFramePresented();
}

void DrawTimingOverlay(const TimingLines& /*lines*/) {}
void UpdateFloatingTexts() {}

}  // namespace starvane
