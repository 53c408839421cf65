#include "console/audio/engine_lock.h"

#include <pthread.h>

namespace console {
namespace {

// Recursive, and with priority inheritance: a thread that holds it while the back end's
// real-time mixer thread waits runs at the mixer's priority until it lets go, so a busy
// machine cannot keep the mixer waiting behind a preempted caller.
pthread_mutex_t* EngineMutex() {
  static pthread_mutex_t* mutex = [] {
    static pthread_mutex_t m;
    pthread_mutexattr_t attributes;
    pthread_mutexattr_init(&attributes);
    pthread_mutexattr_settype(&attributes, PTHREAD_MUTEX_RECURSIVE);
    pthread_mutexattr_setprotocol(&attributes, PTHREAD_PRIO_INHERIT);
    pthread_mutex_init(&m, &attributes);
    pthread_mutexattr_destroy(&attributes);
    return &m;
  }();
  return mutex;
}

}  // namespace

void AudioEngineLock() {
  pthread_mutex_lock(EngineMutex());
}
void AudioEngineUnlock() {
  pthread_mutex_unlock(EngineMutex());
}

}  // namespace console
