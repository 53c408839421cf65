/*
 * Sends start-up and disc-read failures down one path: log, message box, then the installed
 * end-title function.
 */
#include "game/core/startup_failure.h"

#include <fmt/format.h>

#include "kiln/base/message_box.h"
#include "kiln/logging/logging.h"

namespace starvane {
namespace {

EndTitleFunction g_endTitle;

}  // namespace

void SetEndTitleFunction(EndTitleFunction endTitle) {
  g_endTitle = std::move(endTitle);
}

void ReportStartupFailure(std::string_view message) {
  KILN_LOG_ERROR(KILN_LOG_CATEGORY("title"), "{}", message);
  kiln::ShowSimpleMessageBox(kiln::SimpleMessageBoxType::kError, message);
  // Calling an empty std::function would throw, so a failure before one is installed is logged and
  // shown, then control returns to the caller.
  if (g_endTitle) {
    g_endTitle(kStartupFailureExitCode);
  }
}

void HandleDiscReadError(std::string_view file) {
  ReportStartupFailure(fmt::format(
      "The game data file {} is missing or cannot be read. Starvane cannot go on.", file));
}

}  // namespace starvane
