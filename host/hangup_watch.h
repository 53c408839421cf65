// A hang-up (SIGHUP: the terminal that started the program was closed) ends the run as
// SIGTERM does: through the run's one way out (kiln/run_end/run_exit.h), exit code 0.
#pragma once

namespace kiln {

// Where SIGHUP has its default action (nohup leaves it ignored, and so it stays): installs
// a handler and starts the thread that ends the run when the signal comes. Once, at
// start-up, after logging.
void EndRunOnHangup();

}  // namespace kiln
