/*
 * Installs one fixed engine tuning, then sets the spread distance and builds the speaker gains
 * from both, so each 3-D test starts from the same known numbers.
 */
#include "tests/sound_engine/sound_3d_test_support.h"

#include <numbers>

#include "sound/engine/sound_tuning.h"
#include "sound/engine/speaker_panning.h"

namespace starvane::testing {

void Use3DTestTuning() {
  SoundEngineTuning tuning;
  tuning.halfFactor = 0.5f;
  tuning.frontLevel = 0.5f;
  tuning.positional = {
      .gainRolloffScale = 1.0f,
      .effectRolloffScale = 1.0f,
      .defaultMinDistance = 1.0f,
      .defaultMaxDistance = 100.0f,
      .halfTurn = std::numbers::pi_v<float>,
      .lowerCosine = -1.0f,
      .angleUnit = static_cast<float>(180.0 / std::numbers::pi),
      .coneAngleFactor = 0.5f,
      .effectCurveFactor = 0.5f,
      .levelFactor = 1.0f,
      .solo = 0,
      .effectLevelOffset = 0.0f,
  };
  SetSoundEngineTuning(tuning);
  SpeakerGains().spreadDistance = 1.0f;
  // Comes last: the gains follow the tuning and spread distance set above.
  SetupSpeakerGains();
}

}  // namespace starvane::testing
