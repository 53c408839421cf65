// Stand-ins for the subsystems the objects call but do not own: each records the call.
#include "game/core/game_flow.h"
#include "game/display/shape_outline.h"
#include "game/effects/particle_emitters.h"
#include "sound/engine/sound_system.h"
#include "tests/game_objects/objects_fixture.h"

namespace starvane {

using testing::Recorded;

void PlayPrimaryCue(int32_t id) {
  // The id is stored before the hook runs, so a hook that looks at the recorded cues finds its own
  // cue last in the list.
  Recorded().cues.push_back(id);
  if (Recorded().onCue) {
    Recorded().onCue(id);
  }
}

void SetPrimaryCueParam(int32_t id, float value) {
  // A later value for the same id replaces the earlier one, so tests see the last setting and not
  // a history.
  Recorded().cueParams[id] = value;
}

void EmitParticle(const Point2*, const Point2*, float, float, float, float, float, uint32_t flags) {
  // The whole flags word is the key: two calls whose flags differ in one bit are counted apart.
  ++Recorded().particlesByKind[flags];
}

void EmitParticleSeries(const Point2*, int32_t count) {
  Recorded().series.push_back(count);
}

void SpawnParticleBurst(const Point2*, const Point2*, int32_t count, float, float, float, float) {
  Recorded().bursts.push_back(count);
}

void SpawnExplosion(const Point2*, int32_t count, float) {
  Recorded().explosions.push_back(count);
}

void BeginGameOver() {
  ++Recorded().gameOvers;
}

void DrawObjectShape(float, float, float, float, const Colour&, const Colour&, const Colour&) {
  ++Recorded().drawnSegments;
}

}  // namespace starvane
