// The program's answers to Xlib's errors where SDL's video driver is x11. Xlib's own
// handlers end the process with exit() on a lost connection and on any protocol error,
// which runs static destructors under the title's threads; these log and end the run
// through its one way out (kiln/run_end/run_exit.h) instead:
// - a lost display: one error naming it, exit code 1;
// - a protocol error: logged with its request and error code; BadWindow on the game's
//   window (another client destroyed it) ends the run with exit code 1, any other error
//   is passed over and the run goes on. One request that fails again and again (the same
//   error, request and minor code) is logged ten times, then counted, as the sound's
//   warnings are (kiln/logging/log_throttle.h), and the counts are summed up.
// SDL and the GL driver put handlers of their own in place around the calls where they
// expect errors, and put back the one they found: while they hold it theirs takes the
// errors, and these take over again after.
#pragma once

#include <SDL.h>

#include <string>

namespace kiln::ui {

// UI thread: installs the handlers. Xlib's handlers are the process's, so they are put in
// place before SDL's video system opens the display, and again after it started where its
// driver is x11 (SDL puts a handler of its own in place as it starts).
void InstallX11ErrorHandlers();

// Logs that the display `display_name` was lost and ends the run with exit code 1, from
// any thread.
[[noreturn]] void EndRunOnLostDisplay(const std::string& display_name);

// The game's window, whose BadWindow ends the run; null: none. UI thread.
void SetX11GameWindow(SDL_Window* window);

}  // namespace kiln::ui
