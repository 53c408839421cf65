// What is left of objects that died: a shatter effect breaks a victim's outline into its
// segments, which fly apart from where the killer struck, spin, bounce off the walls,
// shrink and fade; a killer marker is a blinking, fading copy of the enemy that touched
// the ship. Neither collides with anything.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

struct ShatterSegment {
  float x = 0.0f;
  float y = 0.0f;
  float vx = 0.0f;  // per frame
  float vy = 0.0f;
  float angle = 0.0f;
  float spin = 0.0f;  // per frame
  float halfLength = 0.0f;
};

class ShatterEffect : public GameObject {
 public:
  // A victim without a shape, or no room for the pieces, gives an effect that is dead
  // at once.
  ShatterEffect(const GameObject& victim, Point2 killerPosition, Point2 killerVelocity);
  ~ShatterEffect() override;

  void Update() override;
  void Draw() override;

  ObjectListNode shatterNode{this};
  Colour baseColour;
  int32_t segmentCount = 0;
  ShatterSegment* segments = nullptr;  // owned
  float life = 1.0f;
};

class KillerMarker : public GameObject {
 public:
  explicit KillerMarker(const GameObject& source);
  ~KillerMarker() override;

  void Update() override;

  Point2* shapeCopy = nullptr;  // owned
  int32_t shapeCopyCount = 0;
  Colour baseColour;
  float life = 1.0f;
  int32_t blinkCounter = 0;
  ObjectListNode markerNode{this};
};

}  // namespace starvane
