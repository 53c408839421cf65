// The authored data binds and sets the world up; data whose border would leave the
// first mode's walls, or that lacks an entry, is refused with the entry's name.
#include <gmock/gmock.h>

#include <cmath>
#include <fstream>
#include <regex>
#include <sstream>

#include "game/core/frame_step.h"
#include "game/core/title_image.h"
#include "game/second_mode/game_world.h"
#include "game/second_mode/world_state.h"
#include "tests/game_display/title_data_support.h"
#include "tests/game_second_mode/second_mode_fixture.h"
#include "tests/kiln_ui/gl_harness.h"
#include "tools/pack/pack_step.h"

namespace starvane::testing {
namespace {

using ::testing::HasSubstr;

using TuningTest = SecondModeTest;

TEST_F(TuningTest, TheAuthoredDataSetsUpTheWorld) {
  SetFrameStep(1.0f / 60.0f);
  BombFlash = 1;
  InitGameWorld();
  EXPECT_EQ(WorldFrameStep, 1.0f / 60.0f);
  EXPECT_EQ(BombFlash, 0);
  const SecondModeTuning& t = GetSecondModeTuning();
  EXPECT_EQ(t.draw.shardStreakWidth, 0.5f);
  // The pieces of a Splitter and a well leave evenly spread; the well is drawn at its
  // collision radius; the first spawn waits out the quiet-arena cut and a materialising.
  const EnemyTuning& e = t.enemies;
  EXPECT_NEAR(e.splitter.splitStep * 3.0f, 1.0f, 1e-6f);
  EXPECT_NEAR(e.well.swarmerSpreadStep * 10.0f, 1.0f, 1e-6f);
  EXPECT_NEAR(e.well.shapeScale * t.world.wellShapeRadius, 1.0f, 1e-6f);
  EXPECT_GT(e.spawner.firstSpawnDelay, 1.0f + 1.0f / t.world.materialiseRate);
  // Both circles close and keep their radius.
  const WorldTuning& w = t.world;
  for (const auto& [points, radius] :
       {std::pair{std::span<const Point2>(CircleTable24), w.wellShapeRadius},
        std::pair{std::span<const Point2>(CircleTable12), w.swarmerShapeRadius}}) {
    EXPECT_NEAR(points.back().x, points.front().x, 1e-4f * radius);
    EXPECT_NEAR(points.back().y, points.front().y, 1e-4f * radius);
    for (size_t i = 0; i + 2 < points.size(); i += 2) {
      EXPECT_EQ(points[i + 1].x, points[i + 2].x) << "segments join";
      EXPECT_NEAR(std::hypot(points[i].x, points[i].y), radius, 1e-5f * radius);
    }
  }
}

// The authored title data with one line of second_mode.toml replaced, packed into an
// image.
std::vector<uint8_t> EditedImage(const std::string& pattern, const std::string& replacement) {
  kiln::testing::TemporaryFolder folder;
  const std::filesystem::path data = folder.path() / "data";
  std::filesystem::create_directories(data / "title");
  for (const auto& entry : std::filesystem::directory_iterator(STARVANE_TITLE_SOURCES)) {
    std::filesystem::copy_file(entry.path(), data / "title" / entry.path().filename());
  }
  std::stringstream text;
  text << std::ifstream(data / "title" / "second_mode.toml").rdbuf();
  const std::string edited =
      std::regex_replace(text.str(), std::regex(pattern, std::regex::multiline), replacement);
  EXPECT_NE(edited, text.str()) << pattern;
  std::ofstream(data / "title" / "second_mode.toml") << edited;
  std::string error;
  EXPECT_TRUE(pack::PackTitleImage({data, folder.path()}, &error)) << error;
  std::ifstream image(folder.path() / "default.xex", std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(image), {});
}

TEST_F(TuningTest, DataOffTheWallsOrIncompleteIsRefusedByName) {
  struct Case {
    std::string pattern, replacement, named;
  };
  const std::vector<Case> cases = {
      {"^arena_max_x = .*$", "arena_max_x = 400.0", "'second_mode.arena_max_x'"},
      {"^arena_min_y = .*$", "arena_min_y = -300.0", "'second_mode.arena_min_y'"},
      {"^draw_scale_alternate = .*$", "draw_scale_alternate = 0.5", "'second_mode.arena_max_x'"},
      {"^shard_life = .*$", "", "second_mode.shard_life"},
      {"^player_shot_shape = .*$", "player_shot_shape = [[1.0, 2.0]]",
       "second_mode.player_shot_shape"},
      {"^spawn_span_x = .*$", "spawn_span_x = 991.0", "'second_mode.spawner.spawn_span_x'"},
      {"^spawn_span_y = .*$", "spawn_span_y = 700.0", "'second_mode.spawner.spawn_span_y'"},
      {"^corner_max_y = .*$", "corner_max_y = 331.0", "'second_mode.spawner.corner_max_y'"},
      {"^ring_clamp_low_x = .*$", "ring_clamp_low_x = -500.0",
       "'second_mode.spawner.ring_clamp_low_x'"},
      {"^chase_min_distance = .*$", "chase_min_distance = -0.5",
       "'second_mode.hunters.chase_min_distance'"},
      // (2 x 0.5 - 0.9) x 18 is 1.8: the push would turn towards a shot flying at it.
      {"^dodge_knee = .*$", "dodge_knee = 0.9", "'second_mode.hunters.dodge_knee'"},
      {"^dodger_shape = .*$", "dodger_shape = [[1.0, 2.0]]", "second_mode.hunters.dodger_shape"},
  };
  for (const Case& c : cases) {
    const std::vector<uint8_t> image = EditedImage(c.pattern, c.replacement);
    ASSERT_FALSE(image.empty());
    const TitleData data(image);
    try {
      BindSecondModeTuning(data, true);
      ADD_FAILURE() << c.pattern << " was accepted";
    } catch (const TitleDataError& error) {
      EXPECT_THAT(error.what(), HasSubstr(c.named));
    }
  }
}

}  // namespace
}  // namespace starvane::testing
