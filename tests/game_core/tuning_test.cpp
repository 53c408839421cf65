// The core's tuning and string tables bind from the game data folder the build packs.
#include <gtest/gtest.h>

#include <filesystem>
#include <fstream>
#include <iterator>

#include "game/core/achievements.h"
#include "game/core/arena.h"
#include "game/core/camera.h"
#include "game/core/controllers.h"
#include "game/core/game_flow.h"
#include "game/core/menu_input.h"
#include "game/core/random.h"
#include "game/core/strings.h"
#include "kiln/base/filesystem.h"

namespace starvane {
namespace {

// Looks beside the executable, not in the working directory. A file that cannot be opened gives an
// empty vector instead of an error, which the test checks for before it binds anything.
std::vector<uint8_t> PackedImage() {
  std::ifstream file(kiln::filesystem::GetExecutableFolder() / "gamedata" / "default.xex",
                     std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

TEST(CoreTuning, EverythingBindsFromThePackedData) {
  std::vector<uint8_t> bytes = PackedImage();
  ASSERT_FALSE(bytes.empty()) << "run from the build folder, after packing the data";
  TitleData data(bytes);
  // A binding call with no check after it still tests something: an exception that leaves it fails
  // the test. All of them read the same image, so one run covers the tuning groups and the strings
  // together.
  InputTuning input = BindInputTuning(data);
  EXPECT_LT(input.stickScaleY, 0.0f) << "the menus need a stick pushed up to read negative";
  BindMenuTuning(data);
  BindGameFlowTuning(data);
  BindRandomTuning(data);
  BindCameraTuning(data);
  BindAchievementTuning(data);
  ArenaTuning arena = BindArenaTuning(data);
  EXPECT_GT(arena.halfWidth, arena.halfHeight);
  StringTables strings = BindStringTables(data);
  EXPECT_EQ(LookupString(strings, 1, 1), "PLAY");
  EXPECT_EQ(LookupString(strings, 3, 1), "PLAY") << "untranslated ids take the default text";
}

}  // namespace
}  // namespace starvane
