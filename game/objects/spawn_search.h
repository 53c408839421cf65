// The search for a spawn point clear of the player, shared by both modes: candidates are
// drawn until one lies farther than the minimum distance from where the player will be.
#pragma once

#include <cmath>
#include <cstdint>

#include "game/core/title_data.h"

namespace starvane {

inline constexpr int32_t kSpawnPointTries = 32;

// Where the player is and goes; the search aims away from its position a lead time on.
struct PlayerCourse {
  Point2 position;
  Point2 velocity;
};

// Draws candidates with `draw` (a callable returning a Point2). With no player, the first
// candidate is taken. Otherwise the first one strictly farther than `minimumDistance` from
// the predicted position wins; after kSpawnPointTries misses the last candidate stands.
template <typename Draw>
Point2 SearchSpawnPoint(const PlayerCourse* player, float leadTime, float minimumDistance,
                        Draw&& draw) {
  if (player == nullptr) {
    return draw();
  }
  Point2 target{std::fmaf(player->velocity.x, leadTime, player->position.x),
                std::fmaf(player->velocity.y, leadTime, player->position.y)};
  float limit = minimumDistance * minimumDistance;
  Point2 candidate{};
  for (int32_t i = 0; i < kSpawnPointTries; ++i) {
    candidate = draw();
    float dx = candidate.x - target.x;
    float dy = candidate.y - target.y;
    if (dx * dx + dy * dy > limit) {
      break;
    }
  }
  return candidate;
}

}  // namespace starvane
