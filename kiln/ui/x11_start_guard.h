// The GL driver's start-up on an X display (loading the GL library, choosing the window's
// visual, making the context) reads the server's replies without checking them: a server
// that ends during those calls makes the driver crash on a missing reply, where a call of
// Xlib's own would have reached the lost-display handler (kiln/ui/x11_errors.h).
#pragma once

#include <functional>

namespace kiln::ui {

// Runs `call` on the calling thread. Where SDL's video driver is x11 and `call` crashes
// (SIGSEGV, SIGBUS) while the X display's connection is found closed, the run ends as a
// lost display ends it, with the same log line and exit code 1; any other crash stays the
// crash it is. Once SDL's video system started. A call made inside a watched call is
// watched by it; a call on another thread meanwhile waits for it to end.
void CallWatchingTheDisplay(const std::function<void()>& call);

}  // namespace kiln::ui
