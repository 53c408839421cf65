// A launcher may start the program with standard input, output or error closed. Each file,
// pipe or socket opened later takes the lowest free descriptor, so it would take a closed
// stream's place, and what is written to that stream would land in it (the log's copy on
// standard error written into the log file, or into the hang-up watch's pipe).
#pragma once

namespace kiln {

// Opens the null device on each of descriptors 0, 1 and 2 that is closed. First in main,
// before anything opens a file or starts a thread.
void OpenClosedStandardStreams();

}  // namespace kiln
