/*
 * Stands in for the sound and particle calls the enemies make: claims and emissions are recorded
 * in one static EnemyCalls, which SetUp clears before each test, and Count tallies the cues
 * recorded by the objects' own fixture.
 */
#include "tests/game_objects/enemies_fixture.h"

#include <algorithm>

#include "game/effects/particle_emitters.h"
#include "sound/engine/sound_system.h"

namespace starvane {

void ClaimSoundOwnerSlot(uintptr_t ownerKey, int32_t value) {
  testing::EnemyRecorded().soundClaims.emplace_back(ownerKey, value);
}

void EmitDirectedParticles(const GameObject*, float, float, float) {
  ++testing::EnemyRecorded().directedEmits;
}

// A fixed colour takes no generator draws.
void RandomParticleColour(float* red, float* green, float* blue) {
  *red = 1.0f;
  *green = 0.5f;
  *blue = 0.25f;
}

namespace testing {

EnemyCalls& EnemyRecorded() {
  static EnemyCalls calls;
  return calls;
}

void EnemiesTest::SetUp() {
  ObjectsTest::SetUp();
  EnemyRecorded() = EnemyCalls{};
}

int32_t EnemiesTest::Count(int32_t cue) {
  const std::vector<int32_t>& cues = Recorded().cues;
  return static_cast<int32_t>(std::count(cues.begin(), cues.end(), cue));
}

}  // namespace testing
}  // namespace starvane
