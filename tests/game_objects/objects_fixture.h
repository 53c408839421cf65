// Scenes of the first mode built in the real object world: the authored tuning, a test
// actor kind standing in for the enemies, a pad the ship reads, and recording stand-ins
// for the sound engine, the particle emitters and the game flow's game-over call.
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "game/objects/game_object.h"
#include "game/objects/object_tuning.h"
#include "game/objects/object_world.h"
#include "game/objects/player_ship.h"

namespace starvane::testing {

// What the stand-ins heard, in order.
struct Recorder {
  std::vector<int32_t> cues;
  std::function<void(int32_t)> onCue;  // called as each cue plays
  std::map<int32_t, float> cueParams;  // last value per variable
  std::map<uint32_t, int32_t> particlesByKind;
  std::vector<int32_t> series;      // EmitParticleSeries counts
  std::vector<int32_t> bursts;      // SpawnParticleBurst count factors
  std::vector<int32_t> explosions;  // SpawnExplosion count factors
  int32_t gameOvers = 0;
  int32_t drawnSegments = 0;  // DrawObjectShape calls
};
Recorder& Recorded();

// A hostile actor of a chosen type id with a 16-point shape; its Kill is the common one.
class TestActor : public Actor {
 public:
  TestActor(Point2 position, int32_t typeId = kTypeSeeker, float radius = 10.0f);
  ~TestActor() override;

  void Update() override;
  void Kill(GameObject* killer, float damage) override;

  std::function<void(TestActor&)> onUpdate;
  int32_t kills = 0;
  GameObject* lastKiller = nullptr;
  static int32_t destroyed;
};

// A 16-point test shape (8 segments of a square and its diagonals).
const Point2* TestShape();

class ObjectsTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  ObjectWorld& world() { return GetObjectWorld(); }
  // A fresh tuning copy to change and install.
  ObjectTuning& tuning() { return tuning_; }
  void ApplyTuning() { SetObjectTuning(tuning_); }

  // A materialised ship at `position`, with its invulnerability over.
  PlayerShip* MakeShip(Point2 position = {0.0f, 0.0f});
  TestActor* MakeActor(Point2 position, int32_t typeId = kTypeSeeker, float radius = 10.0f);
  // Pad 0 of the playing controller: sticks from -1 to 1, triggers 0 to 1.
  void SetPad(float lx, float ly, float rx, float ry, float lt = 0.0f, float rt = 0.0f,
              uint16_t buttons = 0);
  // One world step of the objects: purge, ships, the rest, the collision passes.
  void Step();

 private:
  ObjectTuning tuning_;
};

int32_t CountList(ListId id);

// How many values `operation` draws from the generator: it runs on a fresh thread, whose
// sequence starts from the C runtime's first seed.
int32_t DrawsTaken(const std::function<void()>& operation);

}  // namespace starvane::testing
