// The audio engine's lock: recursive, taken inside every library call that touches
// voices or effects, and by callers that must change several effect parameters at once.
#pragma once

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

}  // namespace console
