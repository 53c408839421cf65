// Leaving the title. This console has no other program to start: the launch closes the
// title's window as its user's close does, and the program ends with exit code 0. The
// path is only logged, never opened or run.
#pragma once

#include <cstdint>

namespace console::xam {

// Never returns: the calling guest thread waits until the title is terminated.
[[noreturn]] void XLaunchNewImage(const char* path, uint32_t flags);

}  // namespace console::xam
