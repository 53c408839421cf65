#include "console/audio/engine_lock.h"

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "kiln/logging/logging.h"

namespace console {
namespace audio {
namespace {

// The engine lock cannot be done without, so a refusal other than priority inheritance's
// is the end of the program.
void Check(const char* call, int result) {
  if (result != 0) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("audio"), "Audio engine lock: {} failed: {}", call,
                   std::strerror(result));
    std::abort();
  }
}

// 0, or the error of the first step the system refused.
int InitRecursive(pthread_mutex_t& mutex, int protocol) {
  pthread_mutexattr_t attributes;
  Check("pthread_mutexattr_init", pthread_mutexattr_init(&attributes));
  Check("pthread_mutexattr_settype",
        pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE));
  int result = pthread_mutexattr_setprotocol(&attributes, protocol);
  if (result == 0) {
    result = pthread_mutex_init(&mutex, &attributes);
  }
  Check("pthread_mutexattr_destroy", pthread_mutexattr_destroy(&attributes));
  return result;
}

}  // namespace

EngineMutexKind InitEngineMutex(pthread_mutex_t& mutex, bool refuse_inheritance) {
  const int inherited = refuse_inheritance ? ENOTSUP : InitRecursive(mutex, PTHREAD_PRIO_INHERIT);
  if (inherited == 0) {
    return EngineMutexKind::kInheritsPriority;
  }
  Check("pthread_mutex_init", InitRecursive(mutex, PTHREAD_PRIO_NONE));
  KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                "Audio engine lock without priority inheritance ({}): a caller holding it can "
                "keep the mixer waiting",
                std::strerror(inherited));
  return EngineMutexKind::kRecursiveOnly;
}

}  // namespace audio

namespace {

// Priority inheritance: a thread that holds the lock while the back end's real-time mixer
// thread waits runs at the mixer's priority until it lets go, so a busy machine cannot
// keep the mixer waiting behind a preempted caller.
pthread_mutex_t* EngineMutex() {
  static pthread_mutex_t* mutex = [] {
    static pthread_mutex_t m;
    audio::InitEngineMutex(m);
    return &m;
  }();
  return mutex;
}

}  // namespace

void AudioEngineLock() {
  audio::Check("pthread_mutex_lock", pthread_mutex_lock(EngineMutex()));
}
void AudioEngineUnlock() {
  audio::Check("pthread_mutex_unlock", pthread_mutex_unlock(EngineMutex()));
}

}  // namespace console
