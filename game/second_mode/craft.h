// The player's craft: exactly one while a second-mode game runs, made by StartGameWorld
// and held as the lists' craft pointer. It thrusts and turns with the move stick, fires
// volleys towards the aim stick, drops bombs, is shielded after each respawn, and loses a
// life to an unshielded touch. Destroying it silences its engine sound and clears that
// pointer.
#pragma once

#include <array>

#include "game/second_mode/awards.h"
#include "game/second_mode/entity.h"
#include "game/second_mode/entity_allocation.h"

namespace starvane {

class Craft : public Entity, public FreeListAllocated<Craft> {
 public:
  static constexpr int32_t kStartLives = 3;
  static constexpr int32_t kStartBombs = 3;

  Craft() { flags = FlagCraft; }
  ~Craft() override;

  int32_t GetShape(const Point2** points) override;
  void Update() override;
  float GetRadius() override;
  void OnWallHit(uint32_t sides) override;
  void OnTouchCraft(Entity*) override {}
  void OnCollide(Entity* other) override;
  void OnShot(Entity*) override {}

  float fireCooldown = 0.0f;
  float shield = 0.0f;
  uint8_t bombLatch = 0;
  int32_t bombs = kStartBombs;
  int32_t score = 0;
  int32_t lives = kStartLives;
  int32_t weaponKind = 0;
  int32_t powerUpVolleys = 0;
  std::array<int32_t, 4> wallBumpDebounce{};  // per side: SideLowX, SideHighX, SideLowY, SideHighY
  int32_t nextBombScore = kAwardSteps.bomb;
  int32_t nextLifeScore = kAwardSteps.life;
  int32_t nextPowerUpScore = kAwardSteps.powerUp;
  uint8_t engineSoundOn = 0;
  uint8_t weaponUpgraded = 0;
  float respawnCountdown = 0.0f;

 private:
  void WaitForRespawn();
  void Thrust(const Point2& move);
  void Turn(const Point2& move);
  void Fire(const Point2& aim);
  void FireShot(bool homing, float angle);
  void Bomb(bool pressed);
  void RunShieldDown();
};

// Every live enemy of the main list but `spared` (materialising ones and wells too)
// bursts into debris and dies, without score or event.
void DestroyAllEnemies(const Entity* spared);

// The outline and the outline with the shield circle, from the tuning; at world set-up.
void BuildCraftShapes();

}  // namespace starvane
