/*
 * Holds the sound engine's one table of console calls, readable and replaceable as a whole.
 */
#include "sound/engine/platform_calls.h"

namespace starvane {
namespace {

SoundPlatformCalls calls;

}  // namespace

const SoundPlatformCalls& PlatformCalls() {
  return calls;
}

void SetSoundPlatformCalls(const SoundPlatformCalls& value) {
  calls = value;
}

}  // namespace starvane
