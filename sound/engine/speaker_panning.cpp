/*
 * Supplies six-speaker gain sets that put sound on the first two channels only, using levels from
 * the engine tuning.
 */
#include "sound/engine/speaker_panning.h"

#include "sound/engine/sound_tuning.h"

namespace starvane {
namespace {

SpeakerGainSet gains;

}  // namespace

SpeakerGainSet& SpeakerGains() {
  return gains;
}

// Copies halfFactor once, so it has to run after SetSoundEngineTuning and again if that value
// changes.
void SetupSpeakerGains() {
  const float half = GetSoundEngineTuning().halfFactor;
  gains.spreadGains = {half, half, 0.0f, 0.0f, 0.0f, 0.0f};
  gains.panning = {0.0f, 0.0f};
}

void ComputeSpeakerGains(std::array<float, 6>& out, float /*azimuth*/, float /*spreadDistance*/,
                         float /*frontAngle*/, float /*rearAngle*/) {
  // Read at each call; the result is the same for every direction and distance.
  const float front = GetSoundEngineTuning().frontLevel;
  out = {front, front, 0.0f, 0.0f, 0.0f, 0.0f};
}

}  // namespace starvane
