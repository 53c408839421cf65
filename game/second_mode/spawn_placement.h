// Where and how the spawner's enemies appear: kinds 0 Chaser, 1 Dodger, 2 Splitter,
// 3 GravityWell, placed at a random point away from where the craft will be, at the four
// corners, or on a ring around the craft. Every random choice is a roll in [0, 1) from one
// source, in a fixed order.
#pragma once

#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

enum SpawnKind : int32_t {
  KindChaser = 0,
  KindDodger = 1,
  KindSplitter = 2,
  KindGravityWell = 3,
};

// A roll in [0, 1): RandomFloat(1.0) unless a test set its own source.
using SpawnRollSource = float (*)();
float SpawnRoll();
// Null restores RandomFloat(1.0).
void SetSpawnRollSource(SpawnRollSource source);

// Creates one materialising enemy of `kind` at `position`, adds it and plays its spawn
// event; kinds outside 0 to 3 create nothing.
void SpawnEntityOfKind(int32_t kind, const Point2* position);
// Up to 32 random arena points until one lies farther than `minDistance` from where the
// craft will be; the last is kept when none does, the first when there is no craft.
Point2* PickSpawnPosition(Point2* out, float minDistance);
void SpawnAtRandom(int32_t kind, float minDistance);
void SpawnAtRandomFar(int32_t kind);
void SpawnAtRandomNear(int32_t kind);
// Corners 0 to 3 in turn; any other corner the arena's centre.
Point2* CornerSpawnPosition(Point2* out, int32_t corner);
// One enemy at each corner, 0 to 3.
void SpawnAtCorners(int32_t kind);
// `count` enemies evenly round the craft at `radius`, points beyond a corner coordinate
// placed on the ring clamp; nothing for a count of 0 or less.
void SpawnRing(int32_t kind, int32_t count, float radius);

}  // namespace starvane
