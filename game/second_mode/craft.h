// The player's craft: exactly one while a second-mode game runs, made by StartGameWorld
// and held as the lists' craft pointer. Destroying it silences its engine sound and
// clears that pointer.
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
};

}  // namespace starvane
