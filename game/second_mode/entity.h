// The second mode's entities: the craft, its shots, the shards and the enemies share one
// base with a position, velocity, angle, colour, draw scale, list link, flags and
// materialise progress, and eight operations in a fixed order. Killing only sets
// FlagDead; the next pass over the entity's list unlinks and destroys it.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

enum EntityFlags : uint32_t {
  FlagDead = 0x01,
  FlagCraft = 0x02,
  FlagEnemy = 0x04,
  FlagShot = 0x08,
  FlagMaterialising = 0x10,
  FlagWell = 0x20,
  FlagShard = 0x40,
};

// The arena edges a clamp touched, passed to OnWallHit.
enum ArenaSides : uint32_t {
  SideLowX = 1,
  SideHighX = 2,
  SideLowY = 4,
  SideHighY = 8,
};

class Entity {
 public:
  Entity() = default;
  Entity(const Entity&) = delete;
  Entity& operator=(const Entity&) = delete;

  // Destroy: lists free entities only through this.
  virtual ~Entity() = default;
  // Points to the shape's line list (pairs of points) and answers the point count;
  // nothing is drawn for a count of 0 or less or a null table.
  virtual int32_t GetShape(const Point2** points) = 0;
  // One frame of behaviour; never while materialising.
  virtual void Update() = 0;
  virtual float GetRadius() = 0;
  // After the arena clamp moved the entity; `sides` holds ArenaSides bits.
  virtual void OnWallHit(uint32_t sides) = 0;
  // On an active enemy touching the craft, after the craft's OnCollide.
  virtual void OnTouchCraft(Entity* craft) = 0;
  // On the craft with the enemy touching it, and on a shot with the enemy it hit.
  virtual void OnCollide(Entity* other) = 0;
  // On an active enemy hit by a shot, before the shot's OnCollide.
  virtual void OnShot(Entity* shot) = 0;

  Point2 position;
  Point2 velocity;
  float angle = 0.0f;
  Colour colour{1.0f, 1.0f, 1.0f, 1.0f};
  float drawScale = 1.0f;
  Entity* next = nullptr;
  uint32_t flags = 0;
  float materialise = 0.0f;
};

void KillEntity(Entity* entity);

// An enemy that is neither dead nor materialising: it touches the craft and can be shot.
inline bool IsActiveEnemy(const Entity& e) {
  return (e.flags & (FlagDead | FlagEnemy | FlagMaterialising)) == FlagEnemy;
}

}  // namespace starvane
