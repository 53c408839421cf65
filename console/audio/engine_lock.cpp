#include "console/audio/engine_lock.h"

#include <mutex>

namespace console {
namespace {

std::recursive_mutex& EngineMutex() {
  static std::recursive_mutex mutex;
  return mutex;
}

}  // namespace

void AudioEngineLock() { EngineMutex().lock(); }
void AudioEngineUnlock() { EngineMutex().unlock(); }

}  // namespace console
