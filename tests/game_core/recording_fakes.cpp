#include "tests/game_core/recording_fakes.h"

#include <fmt/format.h>

#include "game/core/world.h"
#include "game/frontend/menu.h"
#include "game/frontend/screens.h"
#include "game/second_mode/game_world.h"
#include "sound/engine/sound_system.h"

namespace starvane {
namespace testing {
namespace {

std::function<void(MenuInput*)>& MenuHandler() {
  static std::function<void(MenuInput*)> handler;
  return handler;
}

void Record(std::string call) {
  Calls().push_back(std::move(call));
}

}  // namespace

std::vector<std::string>& Calls() {
  static std::vector<std::string> calls;
  return calls;
}

void ClearCalls() {
  Calls().clear();
}

void SetMenuHandler(std::function<void(MenuInput*)> handler) {
  MenuHandler() = std::move(handler);
}

}  // namespace testing

using testing::Record;

void UpdateMenu(MenuInput* input) {
  Record(fmt::format("UpdateMenu(pressed={:#x})", input->pressed));
  if (testing::MenuHandler()) {
    testing::MenuHandler()(input);
  }
}

void ShowTitleScreen() {
  Record("ShowTitleScreen");
}

void ShowMainMenu(uint8_t resetCursor) {
  Record(fmt::format("ShowMainMenu({})", resetCursor));
}

void ShowPauseMenu(uint8_t resetCursor) {
  Record(fmt::format("ShowPauseMenu({})", resetCursor));
}

void ShowResultsScreen(uint8_t painterChoice) {
  Record(fmt::format("ShowResultsScreen({})", painterChoice));
}

void ShowHudOnly() {
  Record("ShowHudOnly");
}

void StartGameWorld() {
  Record("StartGameWorld");
}

void ClearGameWorld() {
  Record("ClearGameWorld");
}

void PlayPrimaryCue(int32_t id) {
  Record(fmt::format("PlayPrimaryCue({})", id));
}

void SetGameMusic(uint8_t inGame) {
  Record(fmt::format("SetGameMusic({})", inGame));
}

void ObjectWorld::PurgeDeadObjects() {
  Record("PurgeDeadObjects");
}

void ObjectWorld::DeleteAllObjects() {
  Record("DeleteAllObjects");
}

ObjectWorld& GetObjectWorld() {
  static ObjectWorld world;
  return world;
}

void StartGameA() {
  Record("StartGameA");
}

}  // namespace starvane
