// The chain: a head that swims toward the ship with a wiggle, and 23 segments each pulled
// after the part in front. Segments only flash under weak hits; the head dies from one
// shot, and then the body breaks off, stops hurting the ship and crumbles from the head
// end to the tail.
#pragma once

#include <cstdint>

#include "game/objects/game_object.h"

namespace starvane {

constexpr int32_t kChainSegments = 23;

class ChainSegment;

class ChainHead : public Actor {
 public:
  explicit ChainHead(Point2 position);
  ~ChainHead() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void Kill(GameObject* killer, float damage) override;

  // Every segment lets go of the head and can no longer touch the ship.
  void BreakOffBody();

  float spawnX = 0.0f;
  float spawnY = 0.0f;
  float wigglePhase = 0.0f;
  int32_t segmentCount = 0;
  ChainSegment* firstSegment = nullptr;  // right behind the head; null once broken off
};

class ChainSegment : public Actor {
 public:
  ChainSegment(Point2 position, ChainHead* head, ChainSegment* behind, float size, float alpha,
               float deathDelay);
  ~ChainSegment() override;

  void Update() override;
  void OnArenaEdge(const Point2& normal) override;
  void OnHit(GameObject* other, float damage) override;
  void Kill(GameObject* killer, float damage) override;

  // The head it follows, or null once the body has broken off.
  ChainHead* Head() const;

  ObjectListNode segmentNode{this};
  float deathDelay = 0.0f;  // time left once broken off
  float flash = 0.0f;
  ChainSegment* ahead = nullptr;   // toward the head; null right behind it
  ChainSegment* behind = nullptr;  // toward the tail
};

}  // namespace starvane
