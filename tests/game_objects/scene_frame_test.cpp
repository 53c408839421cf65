// A first-mode scene played in the real world with the authored data and drawn through
// the real render pass on the gl plugin: the ship with its ring flying and firing, shots
// bursting at the wall, a kill's shatter pieces and a bomb's ring and spray. The frame is
// written to <build>/test-output/objects-scene.png for looking at.
#include <gtest/gtest.h>

#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/game_flow_state.h"
#include "game/effects/effects.h"
#include "game/objects/bomb_blast.h"
#include "game/objects/kills.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"
#include "tests/game_objects/scene_support.h"

namespace starvane::testing {
namespace {

// An enemy outline to shoot at: a diamond with a cross.
class Diamond : public Actor {
 public:
  explicit Diamond(Point2 position) : Actor(position, kTypeSeeker) {
    static const Point2 shape[] = {{0, -14}, {14, 0},  {14, 0}, {0, 14}, {0, 14}, {-14, 0},
                                   {-14, 0}, {0, -14}, {-7, 0}, {7, 0},  {0, -7}, {0, 7}};
    flags |= kHostile;
    radius = 14.0f;
    this->shape = shape;
    shapePointCount = 12;
    colour = Colour{0.3f, 0.8f, 1.0f, 1.0f};
  }
  void Kill(GameObject* killer, float) override {
    KillEnemy(*this, killer, GetObjectTuning().kills.explosionSpeed);
  }
};

void SetSticks(float lx, float ly, float rx, float ry, float lt) {
  console::xam::XInputGamepad& pad = GetController(0)->platformState.gamepad;
  pad.thumbLX = static_cast<int16_t>(lx * 32767.0f);
  pad.thumbLY = static_cast<int16_t>(ly * 32767.0f);
  pad.thumbRX = static_cast<int16_t>(rx * 32767.0f);
  pad.thumbRY = static_cast<int16_t>(ry * 32767.0f);
  pad.leftTrigger = static_cast<uint8_t>(lt * 255.0f);
}

void WorldStep() {
  StepObjects();
  UpdateParticles();
}

// Plays the scene: the ship flies right while firing up and to the right at two
// enemies, then drops a bomb; the frame is taken while the bomb's ring spreads.
void PlayScene() {
  GetGameFlowState().playingController = 0;
  ResetControlSettings(0);
  GetController(0)->connected = 1;

  ObjectWorld& world = GetObjectWorld();
  world.Make<Diamond>(Point2{-40.0f, -120.0f});
  world.Make<Diamond>(Point2{260.0f, -200.0f});
  SpawnPlayerShip(Point2{-300.0f, 60.0f});
  for (int32_t frame = 0; frame < 80; ++frame) {
    // The input's y runs opposite to the arena's: pushing up aims to negative y.
    SetSticks(0.7f, 0.0f, 0.8f, 0.45f, frame == 70 ? 1.0f : 0.0f);
    WorldStep();
  }
}

TEST(ObjectsScene, ShipShotsSparksShatterAndBombAreDrawn) {
  const kiln::gpu::Image frame = DrawScene("objects-scene", SceneGrid::kHidden, PlayScene);
  ASSERT_FALSE(frame.rgba.empty());
  size_t lit = 0;
  for (size_t i = 0; i < frame.rgba.size(); i += 4) {
    lit += frame.rgba[i] + frame.rgba[i + 1] + frame.rgba[i + 2] > 96 ? 1 : 0;
  }
  EXPECT_GT(lit, 2000u);
}

}  // namespace
}  // namespace starvane::testing
