// The audio engine's lock: recursive, taken inside every library call that touches
// voices or effects, and by callers that must change several effect parameters at once.
#pragma once

#include <pthread.h>

namespace console {

void AudioEngineLock();
void AudioEngineUnlock();

// Holds the engine lock for a scope.
class AudioEngineLockGuard {
 public:
  AudioEngineLockGuard() { AudioEngineLock(); }
  ~AudioEngineLockGuard() { AudioEngineUnlock(); }
  AudioEngineLockGuard(const AudioEngineLockGuard&) = delete;
  AudioEngineLockGuard& operator=(const AudioEngineLockGuard&) = delete;
};

namespace audio {

enum class EngineMutexKind { kInheritsPriority, kRecursiveOnly };

// Makes `mutex` the kind of mutex the engine lock is: recursive, with priority inheritance
// where the system grants it. Where it is refused (as `refuse_inheritance` makes it, for
// tests) the mutex is recursive without it, and a warning says so. A refused recursive
// mutex ends the program, as the library's nested calls would deadlock on any other.
EngineMutexKind InitEngineMutex(pthread_mutex_t& mutex, bool refuse_inheritance = false);

}  // namespace audio
}  // namespace console
