/*
 * Adds points to the craft's score and compares the new total with three separate thresholds, each
 * moved up one step when its award is granted.
 */
#include "game/second_mode/awards.h"

#include "console/crt/rand.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_lists.h"
#include "game/second_mode/game_events.h"

namespace starvane {
namespace {

// Score arithmetic wraps as the console's 32-bit adds do, instead of overflowing.
int32_t WrappingAdd(int32_t a, int32_t b) {
  return static_cast<int32_t>(static_cast<uint32_t>(a) + static_cast<uint32_t>(b));
}

}  // namespace

void AddScore(Entity* /*scorer*/, int32_t points) {
  Craft* craft = GetEntityLists().craft;
  if (craft == nullptr) {
    return;
  }
  craft->score = WrappingAdd(craft->score, points);
  if (craft->score >= craft->nextBombScore) {
    craft->nextBombScore = WrappingAdd(craft->nextBombScore, kAwardSteps.bomb);
    craft->bombs = WrappingAdd(craft->bombs, 1);
    PlayGameEventSound(EventBombAwarded);
  }
  if (craft->score >= craft->nextLifeScore) {
    craft->nextLifeScore = WrappingAdd(craft->nextLifeScore, kAwardSteps.life);
    craft->lives = WrappingAdd(craft->lives, 1);
    PlayGameEventSound(EventLifeAwarded);
  }
  // A large jump is caught up over later calls: going from 2400 to 7600 grants one power-up and
  // sets the threshold to 5000, so the next call grants another.
  if (craft->score >= craft->nextPowerUpScore) {
    // A draw of 1 gives weapon kind 2 with 100 volleys, replacing whatever the previous power-up
    // had left.
    const int32_t k = console::crt::rand() % 3;
    craft->weaponKind = k + 1;
    craft->powerUpVolleys = kPowerUpVolleys[k];
    craft->nextPowerUpScore = WrappingAdd(craft->nextPowerUpScore, kAwardSteps.powerUp);
    PlayGameEventSound(EventPowerUpAwarded);
  }
}

}  // namespace starvane
