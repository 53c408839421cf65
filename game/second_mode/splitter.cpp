/*
 * Each frame the enemy steers toward the craft, damps its velocity and swings its angle; with no
 * craft it only rocks. A hit scores, kills the enemy and adds its fragments as new entities. The
 * speeds, rates and sizes are read from the tuning at each call.
 */
#include "game/second_mode/splitter.h"

#include <cmath>

#include "game/second_mode/awards.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"
#include "game/second_mode/hunting.h"
#include "game/second_mode/second_mode_tuning.h"
#include "game/second_mode/shards.h"

namespace starvane {
namespace {

const SplitterTuning& Tuning() {
  return GetSecondModeTuning().enemies.splitter;
}

}  // namespace

int32_t Splitter::GetShape(const Point2** points) {
  *points = Tuning().shape.data();
  return static_cast<int32_t>(Tuning().shape.size());
}

void Splitter::Update() {
  const SplitterTuning& t = Tuning();
  if (GetEntityLists().craft != nullptr) {
    // Friction follows the chase, so it scales the velocity the chase leaves, this frame's push
    // included.
    ChaseCraft(*this, t.accel);
    velocity.x = velocity.x * t.friction;
    velocity.y = velocity.y * t.friction;
  }
  rockPhase = rockPhase + t.rockRate;
  // The sine itself is the angle, so it stays within -1 to 1 however far rockPhase has run.
  angle = static_cast<float>(std::sin(static_cast<double>(rockPhase)));
}

float Splitter::GetRadius() {
  return Tuning().radius;
}

void Splitter::OnShot(Entity* shot) {
  const SplitterTuning& t = Tuning();
  PlayGameEventSound(EventEnemyDestroyed);
  PlayGameEventSound(EventSplitterSplit);
  AddScore(shot, kPoints);
  SpawnDebris(position, 15, t.debrisSpeed);
  // The loop below still reads position, so KillEntity must leave this object readable until
  // OnShot returns.
  KillEntity(this);
  const float fullTurn = GetSecondModeTuning().world.fullTurn;
  for (int32_t i = 0; i < kFragments; ++i) {
    Fragment* fragment = new Fragment;
    const float a = static_cast<float>(i) * fullTurn * t.splitStep;
    fragment->position = position;
    fragment->angle = a;
    // The shot's velocity is added, not the Splitter's own. Fragment 0 has a = 0, so it leaves
    // with (fragmentLaunchSpeed + shot x, shot y).
    fragment->velocity = {std::fma(static_cast<float>(std::cos(static_cast<double>(a))),
                                   t.fragmentLaunchSpeed, shot->velocity.x),
                          std::fma(static_cast<float>(std::sin(static_cast<double>(a))),
                                   t.fragmentLaunchSpeed, shot->velocity.y)};
    fragment->colour = {t.fragmentRed, t.fragmentGreen, 1.0f, 1.0f};
    fragment->drawScale = t.fragmentDrawScale;
    fragment->flags = FlagEnemy;
    AddEntity(fragment);
  }
}

}  // namespace starvane
