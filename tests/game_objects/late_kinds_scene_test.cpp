// The later first-mode kinds played in the real world with the authored data and drawn
// through the real render pass on the gl plugin: shots turned aside by shot deflectors, a
// chain crumbling after its head was shot, and particles swirling into an active
// attractor with the grid pulled in. Each frame is written to
// <build>/test-output/<scene>.png for looking at.
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <vector>

#include "game/display/quad_batch.h"
#include "game/effects/background_drawing.h"
#include "game/effects/effects.h"
#include "game/effects/grid.h"
#include "game/effects/grid_simulation.h"
#include "game/objects/attractor.h"
#include "game/objects/chain.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "game/objects/projectile.h"
#include "game/objects/shot_deflector.h"
#include "tests/game_objects/scene_support.h"

namespace starvane::testing {
namespace {

constexpr float kForever = 1.0e9f;

template <typename T>
T* MakeLive(Point2 at) {
  T* object = GetObjectWorld().Make<T>(at);
  object->flags &= ~kSpawning;
  object->spawnIn = 1.0f;
  return object;
}

PlayerShip* MakeShip(Point2 at) {
  auto* ship = MakeLive<PlayerShip>(at);
  ship->invulnerableTime = kForever;
  return ship;
}

// One frame of the world with the grid stepped on this thread; the grid's fade eases in
// as it does while a game is on.
void Step() {
  StepObjects();
  SimulateGrid();
  UpdateParticles();
  ResetBatches();
  DrawGrid(true);
}

void Fire(PlayerShip* ship, float angle) {
  const Point2 from = ship->position;
  SpawnProjectile(ship, &from, &ship->velocity, angle, 1.0f, 0);
}

int32_t Count(ListId id) {
  int32_t n = 0;
  GetObjectWorld().list(id).ForEach<GameObject>([&](GameObject&) { ++n; });
  return n;
}

TEST(LateKindsScene, ShotsPassingDeflectorsAreTurnedAside) {
  int32_t turned = 0;
  DrawScene("deflectors-turn-shots", SceneGrid::kDrawn, [&] {
    PlayerShip* ship = MakeShip({-380.0f, 0.0f});
    // Tough enough to stay in the picture when a turned shot hits them.
    MakeLive<ShotDeflector>({-60.0f, -40.0f})->health = kForever;
    MakeLive<ShotDeflector>({180.0f, 40.0f})->health = kForever;
    for (int32_t frame = 0; frame < 70; ++frame) {
      if (frame % 4 == 0) {
        Fire(ship, 0.0f);
      }
      Step();
    }
    GetObjectWorld().list(ListId::kProjectiles).ForEach<Projectile>([&](Projectile& shot) {
      turned += std::fabs(shot.velocity.y) > 0.05f * std::fabs(shot.velocity.x) ? 1 : 0;
    });
  });
  EXPECT_GT(turned, 2) << "shots fired straight at the deflectors keep their course";
}

TEST(LateKindsScene, AChainCrumblesSegmentBySegmentOnceItsHeadIsShot) {
  std::vector<int32_t> segmentsLeft;
  DrawScene("chain-crumbling", SceneGrid::kDrawn, [&] {
    PlayerShip* ship = MakeShip({-400.0f, -250.0f});
    auto* head = MakeLive<ChainHead>({150.0f, 60.0f});
    GetObjectWorld().list(ListId::kChainSegments).ForEach<GameObject>([](GameObject& s) {
      s.flags &= ~kSpawning;
      s.spawnIn = 1.0f;
    });
    for (int32_t frame = 0; frame < 90; ++frame) {
      Step();
    }
    head->Kill(ship, 1.0f);
    for (int32_t frame = 0; frame < 12; ++frame) {
      Step();
      segmentsLeft.push_back(Count(ListId::kChainSegments));
    }
  });
  ASSERT_FALSE(segmentsLeft.empty());
  EXPECT_GT(segmentsLeft.back(), 0) << "the frame still shows the body crumbling";
  EXPECT_LT(segmentsLeft.back(), segmentsLeft.front()) << "segments die one after another";
}

TEST(LateKindsScene, ParticlesSwirlIntoAnActiveAttractorThatPullsTheGrid) {
  float pulled = 0.0f;
  DrawScene("attractor-swirl", SceneGrid::kDrawn, [&] {
    MakeShip({-420.0f, 260.0f});
    auto* attractor = MakeLive<Attractor>({120.0f, -40.0f});
    attractor->active = 1;
    const Point2 still{0.0f, 0.0f};
    for (int32_t frame = 0; frame < 150; ++frame) {
      if (frame % 10 == 0) {
        const Point2 at{120.0f + 200.0f * std::cos(frame * 0.3f),
                        -40.0f + 160.0f * std::sin(frame * 0.3f)};
        SpawnParticleBurst(&at, &still, 40, 4.0f, 0.3f, 0.7f, 1.0f);
      }
      Step();
    }
    // The lattice point nearest the attractor has moved off its rest position.
    const GridPoint* points = GridPoints();
    for (int32_t k = 0; k < kGridPointCount; ++k) {
      const GridPoint& p = points[k];
      const float rx = p.restX - 120.0f;
      const float ry = p.restY + 40.0f;
      if (rx * rx + ry * ry < 60.0f * 60.0f) {
        pulled = std::max(pulled, std::hypot(p.x - p.restX, p.y - p.restY));
      }
    }
  });
  EXPECT_GT(pulled, 1.0f) << "the grid near the attractor stays at rest";
}

}  // namespace
}  // namespace starvane::testing
