// The fixed time step of one frame: the time unit of every per-frame update. The display
// set-up chooses it once from the display's refresh rate; nothing reads wall-clock time.
#pragma once

namespace starvane {

float GetFrameStep();
void SetFrameStep(float step);

}  // namespace starvane
