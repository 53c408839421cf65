/*
 * Stands in for the subsystems around the game core by defining the functions and ObjectWorld
 * methods it calls. Nearly all bodies append their name, often with arguments, to one process-wide
 * log, which a test reads through Calls() to check what ran and in what order. A few also answer
 * with fixed values or with state a test sets beforehand, such as the ship or the attractor
 * refusal. The log and that state are statics, so they carry over from one test to the next until
 * something clears them.
 */
#include "tests/game_core/recording_fakes.h"
#include "game/core/frame_step.h"

#include <fmt/format.h>

#include "game/core/game_flow_state.h"
#include "game/effects/effects.h"
#include "game/objects/object_state.h"
#include "game/objects/object_world.h"
#include "game/online/live_pump.h"
#include "game/second_mode/entity_state.h"
#include "game/second_mode/game_world.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace testing {

void Record(std::string call) {
  Calls().push_back(std::move(call));
}

// Hands out the live log, not a copy. A later Record may reallocate it, so iterators into it do
// not survive another step of the game. It has no lock: calls from two threads must not overlap.
std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void ClearCalls() {
  Calls().clear();
}

// Empty until a test sets a handler. Calling an empty std::function throws, so test it before the
// call.
std::function<void(MenuInput*)>& TestMenuHandler() {
  static std::function<void(MenuInput*)> handler;
  return handler;
}

void SetMenuHandler(std::function<void(MenuInput*)> handler) {
  TestMenuHandler() = std::move(handler);
}

bool& RefuseAttractor() {
  static bool refuse = false;
  return refuse;
}

// The reference is writable, so a test can place, edit or reset the ship between two steps.
std::optional<PlayerShip>& TestShip() {
  static std::optional<PlayerShip> ship;
  return ship;
}

}  // namespace testing

using testing::Record;

// The first mode's objects.
void ObjectWorld::PurgeDeadObjects() {
  Record("PurgeDeadObjects");
}
void ObjectWorld::DeleteAllObjects() {
  Record("DeleteAllObjects");
}
void ObjectWorld::TickPlayers() {
  Record("TickPlayers");
}
void ObjectWorld::TickOthers() {
  Record("TickOthers");
}
ObjectWorld& GetObjectWorld() {
  static ObjectWorld world;
  return world;
}
void InitObjectGrids() {
  Record("InitObjectGrids");
}
void CollideProjectiles() {
  Record("CollideProjectiles");
}
void CollidePickupsWithPlayers() {
  Record("CollidePickupsWithPlayers");
}
// Points into the test's optional: edits to TestShip() show at once, and a reset leaves earlier
// pointers dangling.
PlayerShip* FirstLivePlayer() {
  return testing::TestShip() ? &*testing::TestShip() : nullptr;
}
Point2 ShipPosition(const PlayerShip& ship) {
  return ship.position;
}
ShipProgress ShipProgressOf(const PlayerShip& ship) {
  return ship.progress;
}
// Only logs. TestShip() stays as it was, so a spawn does not make FirstLivePlayer answer a ship.
// Whole floats print without a fraction: the origin gives "SpawnPlayerShip(0,0)".
void SpawnPlayerShip(Point2 position) {
  Record(fmt::format("SpawnPlayerShip({},{})", position.x, position.y));
}
void ResetSpawnDirector() {
  Record("ResetSpawnDirector");
}
void UpdateSpawnDirector() {
  Record("UpdateSpawnDirector");
}
// The answer is the same for any distance, so what is spawned at this point shows up at 5,6 in the
// log.
Point2 FindSpawnPoint(float minimumDistance) {
  Record(fmt::format("FindSpawnPoint({})", minimumDistance));
  return Point2{5.0f, 6.0f};
}
void AddFirstModeState(StateDigest& /*digest*/) {}
void AddSecondModeState(StateDigest& /*digest*/) {}
void SpawnBackgroundAttractor(const std::function<Point2()>& position) {
  // Returns before calling position, so whatever the callback does, such as drawing random
  // numbers, does not happen on a refusal.
  if (testing::RefuseAttractor()) {
    Record("SpawnBackgroundAttractor(refused)");
    return;
  }
  const Point2 at = position();
  Record(fmt::format("SpawnBackgroundAttractor({},{})", at.x, at.y));
}

// Grid, star field and particles.
void InitParticles() {
  Record("InitParticles");
}
void InitStarField() {
  Record("InitStarField");
}
void InitGrid() {
  Record("InitGrid");
}
void AddArenaBorder() {
  Record("AddArenaBorder");
}
console::kernel::Handle GetGridStartEvent() {
  Record("GetGridStartEvent");
  return console::kernel::kNullHandle;
}
// Not logged, so expected call lists must leave it out.
uint64_t GetGridStepTicks() {
  return 0;
}
void UpdateParticles() {
  Record("UpdateParticles");
}
void RandomParticleColour(float* red, float* green, float* blue) {
  Record("RandomParticleColour");
  *red = 0.25f;
  *green = 0.5f;
  *blue = 1.0f;
}
// The letters mark velocity, count, speed and colour, as in "SpawnParticleBurst(5,6 v0,0 n10 s7
// c0.25,0.5,1)". Both pointers are dereferenced and must not be null.
void SpawnParticleBurst(const Point2* position, const Point2* velocity, int32_t count, float speed,
                        float red, float green, float blue) {
  Record(fmt::format("SpawnParticleBurst({},{} v{},{} n{} s{} c{},{},{})", position->x, position->y,
                     velocity->x, velocity->y, count, speed, red, green, blue));
}

// The second mode.
int32_t HudLives = 0;
// Nothing here resets these globals; a test that writes them has to put them back.
int32_t HudBombs = 0;
int32_t HudScore = 0;
void InitGameWorld() {
  Record("InitGameWorld");
}
void UpdateGameWorld() {
  Record("UpdateGameWorld");
}
void StartGameWorld() {
  Record("StartGameWorld");
}
void ClearGameWorld() {
  Record("ClearGameWorld");
}

// Online pump.
void StartHandleCloseThread() {
  Record("StartHandleCloseThread");
}
void PumpLiveTasks() {
  Record("PumpLiveTasks");
}
void UpdateLeaderboardScreen() {
  Record("UpdateLeaderboardScreen");
}

// Sound.
void StartSoundThread() {
  Record("StartSoundThread");
}
void InitSoundSystem() {
  Record("InitSoundSystem");
}
void ResolveCueNames() {
  Record("ResolveCueNames");
}
void StartSoundBanks() {
  Record("StartSoundBanks");
}
void ResetSoundOwnerSlots() {
  Record("ResetSoundOwnerSlots");
}
void PlayPrimaryCue(int32_t id) {
  Record(fmt::format("PlayPrimaryCue({})", id));
}
void PlaySecondaryCue(int32_t id) {
  Record(fmt::format("PlaySecondaryCue({})", id));
}
void SetPrimaryCueParam(int32_t id, float value) {
  Record(fmt::format("SetPrimaryCueParam({},{})", id, value));
}
void SetSecondaryCueParam(int32_t id, float value) {
  Record(fmt::format("SetSecondaryCueParam({},{})", id, value));
}
void SetGameMusic(uint8_t inGame) {
  Record(fmt::format("SetGameMusic({})", inGame));
}
// The key is left out of the log, so a test can check the value claimed but not the owner.
void ClaimSoundOwnerSlot(OwnerKey /*key*/, int32_t value) {
  Record(fmt::format("ClaimSoundOwnerSlot({})", value));
}
void UpdateSoundOwnerSlots() {
  Record("UpdateSoundOwnerSlots");
}
void UpdateSoundBanks() {
  Record("UpdateSoundBanks");
}

}  // namespace starvane
