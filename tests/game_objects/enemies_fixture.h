// Scenes of the enemy kinds: the objects' scenes, and the calls the enemies make of the
// sound engine and the particles beyond the objects' own.
#pragma once

#include <cstdint>
#include <utility>
#include <vector>

#include "game/objects/enemy_tuning.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane::testing {

struct EnemyCalls {
  std::vector<std::pair<uintptr_t, int32_t>> soundClaims;  // owner key, value
  int32_t directedEmits = 0;
};
EnemyCalls& EnemyRecorded();

class EnemiesTest : public ObjectsTest {
 protected:
  void SetUp() override;

  const EnemyTuning& enemies() const { return GetEnemyTuning(); }
  // A materialised enemy of kind T.
  template <typename T, typename... Args>
  T* Make(Args&&... args) {
    T* object = world().Make<T>(std::forward<Args>(args)...);
    object->flags &= ~kSpawning;
    return object;
  }
  static int32_t Count(int32_t cue);
};

}  // namespace starvane::testing
