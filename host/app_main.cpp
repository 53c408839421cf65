#include "host/app_main.h"

#include <algorithm>
#include <csignal>
#include <iostream>
#include <map>

#include "host/hangup_watch.h"
#include "host/startup_steps.h"
#include "host/starvane_app.h"
#include "kiln/cvar/cvar.h"
#include "kiln/logging/logging.h"
#include "kiln/run_end/run_exit.h"
#include "kiln/run_end/run_outputs.h"
#include "kiln/ui/sdl_windowed_app_context.h"

namespace kiln {

int RunApp(int argc, char** argv, const PlatformHooks& hooks) {
  // A write to a standard error whose reader went away (the tee of a closed terminal,
  // `| head`) fails quietly: the log file and the run's end go on.
  std::signal(SIGPIPE, SIG_IGN);
  std::vector<std::string> positional = cvar::Init(argc, argv);
  cvar::ApplyEnvironment();
  InitLoggingEarly();

  // Every way back to main begins the orderly end first: from then on a hang-up or a lost
  // display leaves the end to the tear-down.
  auto end_in_order = [](int exit_code) {
    BeginOrderlyEnd(exit_code);
    return exit_code;
  };
  if (!RunStartupStep("RunApp", "Watching for the terminal's hang-up", [] {
        EndRunOnHangup();
        return true;
      })) {
    return end_in_order(1);
  }
  ui::SDLWindowedAppContext context;
  if (!context.Initialize()) {
    return end_in_order(1);
  }
  if (hooks.initialize && !hooks.initialize()) {
    return end_in_order(1);
  }

  std::unique_ptr<WindowedApp> app = GetAppCreator()(context);
  std::map<std::string, std::string> options;
  const auto& names = app->positional_option_names();
  if (positional.size() > names.size()) {
    // A word the program does not take is a mistake to point at, not one to drop.
    std::cerr << (argc > 0 ? argv[0] : "program") << ": unexpected argument '"
              << positional[names.size()] << "' (see --help)\n";
    return end_in_order(1);
  }
  for (size_t i = 0; i < std::min(names.size(), positional.size()); ++i) {
    options[names[i]] = positional[i];
  }
  app->set_options(std::move(options));

  const int loop_code = app->InitializeApp() ? context.RunMainMessageLoop() : 1;
  // What was queued for the loop is moot now it has ended, and a close among it would
  // reach the run's exit in the middle of the tear-down.
  context.DropPendingFunctions();
  // The bound covers the end from its first line, the outputs' lines among them.
  const int result = ExitCodeAfterOutputs(end_in_order(loop_code));
  app->DestroyApp();
  app.reset();
  if (hooks.shutdown) {
    hooks.shutdown();
  }
  return result;
}

}  // namespace kiln
