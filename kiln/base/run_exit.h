// The one way out of a running program. However a run ends while the title runs (its
// window closed, SIGTERM, SIGINT, SIGHUP, a lost X display), it ends here: the title is
// stopped, what the run owes the log is logged, and the process ends with _exit, running no
// destructors. The title's threads and the audio mixer run to the last moment, so letting
// static destructors run (as a library's exit() does) would free what they still read.
#pragma once

#include <functional>

namespace kiln {

// The step that stops the title before the run's end is logged; it returns once the
// title's work that must not be cut off has ended. The host owns the title and sets it
// (empty: no title to stop). Once the run's exit has begun, a call never returns.
void SetTitleStopForExit(std::function<void()> stop);

// Once, from any thread: stops the title, logs the audio back end's totals, runs the
// run-end tasks, and ends the process with `exit_code`, or with 1 when an output asked for
// was not written, once the log is flushed. A later caller, on any thread, never returns:
// the first ends the process.
[[noreturn]] void ExitRun(int exit_code);

}  // namespace kiln
