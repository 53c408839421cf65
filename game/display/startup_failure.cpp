/*
 * Sends a start-up failure to the log, then to a message box, and last to the registered function
 * that ends the program.
 */
#include "game/display/startup_failure.h"

#include <fmt/format.h>

#include "game/display/display_log.h"
#include "kiln/base/message_box.h"

namespace starvane {
namespace {

EndTitleFunction g_endTitle;

}  // namespace

void SetEndTitleFunction(EndTitleFunction endTitle) {
  g_endTitle = std::move(endTitle);
}

void ReportStartupFailure(std::string_view message) {
  KILN_LOG_ERROR(DisplayLog(), "{}", message);
  kiln::ShowSimpleMessageBox(kiln::SimpleMessageBoxType::kError, message);
  // With no function set, control simply returns after the box, and the caller has to stop by its
  // own means.
  if (g_endTitle) {
    g_endTitle(kStartupFailureExitCode);
  }
}

void HandleDiscReadError(std::string_view file) {
  ReportStartupFailure(fmt::format(
      "The game data file {} is missing or cannot be read. Starvane cannot go on.", file));
}

}  // namespace starvane
