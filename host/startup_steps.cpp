/*
 * Turns an exception that escapes a start step into text, which is logged before the message box
 * shows it.
 */
#include "host/startup_steps.h"

#include <optional>

#include "host/host_log.h"
#include "kiln/base/message_box.h"
#include "kiln/base/step_failure.h"

namespace kiln {

void ReportStartupFailure(const char* function, const std::string& text) {
  HOST_LOG_ERROR(function, "{}", text);
  ShowSimpleMessageBox(SimpleMessageBoxType::kError, text);
}

bool RunStartupStep(const char* function, std::string_view step,
                    const std::function<bool()>& body) {
  bool done = false;
  if (const std::optional<std::string> failure = StepFailure(step, [&] { done = body(); })) {
    ReportStartupFailure(function, *failure);
    return false;
  }
  // A body that returned false without throwing gets here, and nothing has been reported for it.
  return done;
}

}  // namespace kiln
