// The files the test hooks write (kiln_screenshot, kiln_audio_capture), checked before the
// run starts; kiln/run_end/run_outputs accounts for them when it ends.
#pragma once

namespace kiln {

// Logs one message naming what cannot work and answers false when a hook asks for a file
// that cannot be written, a screenshot with no graphics system to draw it, or a
// screenshot of a frame after the run's last (kiln_exit_after_frames). Each screenshot
// asked for is expected from then on.
bool CheckTestHooks(bool has_graphics);

}  // namespace kiln
