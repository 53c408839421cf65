// The program's answers to Xlib's errors where SDL's video driver is x11. Xlib's own
// handlers end the process with exit() on a lost connection and on any protocol error,
// which runs static destructors under the title's threads; these log and end the run
// through its one way out (kiln/base/run_exit.h) instead:
// - a lost display: one error naming it, exit code 1;
// - a protocol error: logged with its request and error code; BadWindow on the game's
//   window (another client destroyed it) ends the run with exit code 1, any other error
//   is passed over and the run goes on.
// SDL and the GL driver put handlers of their own in place around the calls where they
// expect errors, and put back the one they found: while they hold it theirs takes the
// errors, and these take over again after.
#pragma once

#include <SDL.h>

namespace kiln::ui {

// UI thread, after SDL's video system started (which puts SDL's own handler in place):
// installs the handlers where its driver is x11.
void InstallX11ErrorHandlers();

// The game's window, whose BadWindow ends the run; null: none. UI thread.
void SetX11GameWindow(SDL_Window* window);

}  // namespace kiln::ui
