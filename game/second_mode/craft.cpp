#include "game/second_mode/craft.h"

#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/second_mode_tuning.h"

namespace starvane {

Craft::~Craft() {
  if (engineSoundOn != 0) {
    PlayGameEventSound(EventEngineOff);
    engineSoundOn = 0;
  }
  GetEntityLists().craft = nullptr;
}

float Craft::GetRadius() {
  return GetSecondModeTuning().world.craftRadius;
}

// The craft's controls, shape, collisions and wall bumps: empty entry points until they
// are built; meanwhile the craft has no shape and ignores its input and contacts.
int32_t Craft::GetShape(const Point2** points) {
  *points = nullptr;
  return 0;
}
void Craft::Update() {}
void Craft::OnWallHit(uint32_t) {}
void Craft::OnCollide(Entity*) {}

}  // namespace starvane
