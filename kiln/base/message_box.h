// Simple modal message boxes for start-up failures.
#pragma once

#include <functional>
#include <string_view>

namespace kiln {

enum class SimpleMessageBoxType : int {
  kHelp = 0,
  kWarning = 1,
  kError = 2,
};

// Shows a modal box through SDL; without a display nothing is shown. Callers log the
// same text, so a run without a display still prints it (once) on standard error.
void ShowSimpleMessageBox(SimpleMessageBoxType type, std::string_view message);

// Tests replace the box with a recorder; an empty function restores the box.
using MessageBoxHook = std::function<void(SimpleMessageBoxType type, std::string_view message)>;
void SetMessageBoxHook(MessageBoxHook hook);

}  // namespace kiln
