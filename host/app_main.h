// The steps of the program's entry point that every platform shares.
#pragma once

#include <functional>

namespace kiln {

struct PlatformHooks {
  // Runs on the UI thread after its context is up (COM on Windows); false ends with 1.
  std::function<bool()> initialize;
  std::function<void()> shutdown;
};

// Flags, environment, early logging, the UI-thread context, the application object,
// start-up, the message loop and tear-down. Returns the process exit code.
int RunApp(int argc, char** argv, const PlatformHooks& hooks);

}  // namespace kiln
