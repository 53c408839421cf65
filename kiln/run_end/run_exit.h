// The one way out of a running program. However a run ends while the title runs (its
// window closed, SIGTERM, SIGINT, SIGHUP, a lost X display), it ends here: the title is
// stopped, what the run owes the log is logged, and the process ends with _exit, running no
// destructors. The title's threads and the audio mixer run to the last moment, so letting
// static destructors run (as a library's exit() does) would free what they still read.
//
// A title that ends by itself leaves the message loop instead, and the host tears down in
// order (BeginOrderlyEnd); the two ends exclude each other. Either end is bounded: once it
// has begun, the process ends with the run's exit code within kRunEndBound, whatever the end
// waits on (a standard error write that blocks, a store write that never finishes).
//
// As a backstop for a library's exit(), which runs static destructors under the threads
// that still run, what those threads read is never destroyed (kiln/base/never_destroyed.h):
// the logging state, through which every thread logs, and every flag; the run's end, its
// tasks and outputs, the key binds and the X errors' counts; the sound engine's state, the
// audio effect registry and the GL plugin's reported errors; the title's object world and
// spawn actions, its particles and grid, its tuning and string tables and its online tasks.
// Left destructible: what only start-up reads (the title data the tunings copy, the title's
// end on a failed start-up, the message box hook), what each thread holds for itself (the
// long-jump map), and what has no destructor to run (the game flow state, the tunings of
// plain numbers, the mutexes).
#pragma once

#include <chrono>
#include <functional>

namespace kiln {

// How long the run's end may take once it has begun.
inline constexpr std::chrono::seconds kRunEndBound{10};

// The step that stops the title before the run's end is logged; it returns once the
// title's work that must not be cut off has ended. The host owns the title and sets it
// (empty: no title to stop). Once the run's exit has begun, a call never returns.
void SetTitleStopForExit(std::function<void()> stop);

// Once, from any thread: bounds the end, calls `say_why` (it logs why the run ends), stops
// the title, runs the run-end tasks, and ends the process with `exit_code`, or with 1 when
// an output asked for was not written, once the log is flushed. Should that take longer
// than kRunEndBound, the process ends then with the same code, logging straight to the log
// file that the end was cut short. A later caller on another thread, and any caller on
// another thread once the orderly end has begun, never returns: the first, or the orderly
// end, ends the process. A later caller on the thread that began the end, exit or orderly,
// calls `say_why`, runs the run-end tasks and ends the process at once with the end's code
// (1 when an output asked for was not written).
[[noreturn]] void ExitRun(int exit_code, const std::function<void()>& say_why = {});

// The orderly end, which returns `exit_code` from main once the host has torn down: from
// now on ExitRun never returns (on another thread it does nothing), and should the
// tear-down take longer than kRunEndBound, the process ends then with `exit_code`. If the
// run's exit has begun already, it ends the process, and this never returns.
void BeginOrderlyEnd(int exit_code);

}  // namespace kiln
