// Work owed at the end of a run. The program's normal exit ends the process without running
// destructors, so a layer above that still has something to log then (counts its log
// throttles have not summed up yet) registers a task here; the host runs the tasks on every
// exit path, once the title is terminated.
#pragma once

namespace kiln {

using RunEndTask = void (*)();

// Keeps `task` for the rest of the run, once however often it is added (a title started
// again in the same process adds its tasks again). Any thread may add tasks.
void AddRunEndTask(RunEndTask task);

// Runs every task added, in the order they were added.
void CallRunEndTasks();

}  // namespace kiln
