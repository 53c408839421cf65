// Critical sections: recursive locks, one thread at a time; leaving one makes what its
// holder wrote visible to the next thread that enters it.
#pragma once

#include <mutex>

namespace console::kernel {

struct CriticalSection {
  std::recursive_mutex mutex;
};

// Kept for the console's call sequence: a CriticalSection is ready once constructed.
void RtlInitializeCriticalSection(CriticalSection* section);
void RtlEnterCriticalSection(CriticalSection* section);
void RtlLeaveCriticalSection(CriticalSection* section);

}  // namespace console::kernel
