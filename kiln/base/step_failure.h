// What stopped a step of the program's start that an exception escaped, in words, for the
// one place per thread that reports it: too little memory and a thread that could not start
// are named as such, with the limits the process ran into, instead of the program ending in
// an abort.
#pragma once

#include <exception>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

namespace kiln {

// "<step> ran out of memory", "<step> could not start a thread with a stack of 8 MB
// (Resource temporarily unavailable)" or "<step> failed: <what>", followed by the limits on
// the process's address space, data and threads that are set, where memory or a thread was
// short ("; this process may use at most 4200 MB of address space (ulimit -v)").
std::string DescribeStepFailure(std::string_view step, const std::exception& error);

// "; this process may use at most 4200 MB of address space (ulimit -v)" for each limit on
// the process's address space and data that is set, and with `threads` the one on the
// user's processes and threads where it binds the process; empty when none is set.
std::string DescribeMemoryLimits(bool threads);

// Runs `body`: none when it returns, else the words for the std::exception that escaped it.
// Anything else (a guest thread's exit) passes through.
template <typename Body>
std::optional<std::string> StepFailure(std::string_view step, Body&& body) {
  try {
    std::forward<Body>(body)();
  } catch (const std::exception& error) {
    return DescribeStepFailure(step, error);
  }
  return std::nullopt;
}

}  // namespace kiln
