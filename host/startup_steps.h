// The start's failures as the host reports them: logged on category "core" and shown in a
// message box (with no display, written to standard error once), and the steps of the start
// run so that one an exception escapes (too little memory, a thread that cannot start) fails
// the same way, named, instead of ending the program in an abort.
#pragma once

#include <functional>
#include <string>
#include <string_view>

namespace kiln {

// `function` names the host step in the log line.
void ReportStartupFailure(const char* function, const std::string& text);

// Runs `body`, one step of the start named `step` ("Setting up the runtime"); its result, or
// false, reported, when an exception escaped it.
bool RunStartupStep(const char* function, std::string_view step, const std::function<bool()>& body);

}  // namespace kiln
