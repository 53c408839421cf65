// The title's spectrum lock: held while a spectrum analyser rewrites its output block, so
// a reader that takes it sees a whole block.
#pragma once

#include <mutex>

namespace starvane {

std::mutex& SpectrumLock();

}  // namespace starvane
