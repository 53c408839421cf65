// A scripted second-mode game of one minute on the authored data, on a fresh thread so
// the C runtime's generator starts at 1: the mode's share of the frame-state hash is taken
// every second and compared with a committed file. Any change to the mode's arithmetic, update
// order or rules shows up as the first second whose hash differs.
//
// To regenerate the file on purpose, after a deliberate change of behaviour, run from the
// worktree's root:
//   STARVANE_WRITE_REPLAY=1 build/dev/game_second_mode_tests
//   --gtest_filter='GoldenReplay*'
#include <fmt/format.h>
#include <gtest/gtest.h>

#include <array>
#include <cstdlib>
#include <fstream>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

#include "console/crt/rand.h"
#include "game/core/control_settings.h"
#include "game/core/controllers.h"
#include "game/core/frame_step.h"
#include "game/core/game_flow_state.h"
#include "game/core/random.h"
#include "game/core/state_digest.h"
#include "game/core/title_image.h"
#include "game/display/display_mode.h"
#include "game/objects/object_tuning.h"
#include "game/second_mode/craft.h"
#include "game/second_mode/entity_state.h"
#include "game/second_mode/game_world.h"
#include "tests/game_second_mode/second_mode_fixture.h"

namespace starvane::testing {
namespace {

constexpr int kReplayFrames = 3600;
constexpr int kHashEvery = 60;
const char* const kReplayFile = STARVANE_DISPLAY_REFERENCES "/second_mode_replay.txt";

struct Checkpoint {
  int frame = 0;
  uint64_t hash = 0;
  bool operator==(const Checkpoint&) const = default;
};

// Eight raw stick directions at full deflection, an eighth of a turn apart from +x.
constexpr int16_t kFull = 32767;
constexpr int16_t kDiagonal = 23170;
constexpr std::array<std::array<int16_t, 2>, 8> kDirections{{{kFull, 0},
                                                             {kDiagonal, kDiagonal},
                                                             {0, kFull},
                                                             {-kDiagonal, kDiagonal},
                                                             {-kFull, 0},
                                                             {-kDiagonal, -kDiagonal},
                                                             {0, -kFull},
                                                             {kDiagonal, -kDiagonal}}};

// The pad for `frame`: the craft flies an octagon, a new heading every 20 frames, sprays
// shots all round with its aim turning an eighth every 5 frames, and bombs three times.
console::xam::XInputGamepad ScriptedPad(int frame) {
  console::xam::XInputGamepad pad;
  const auto& move = kDirections[(frame / 20) % 8];
  pad.thumbLX = move[0];
  pad.thumbLY = move[1];
  const auto& aim = kDirections[(frame / 5) % 8];
  pad.thumbRX = aim[0];
  pad.thumbRY = aim[1];
  if (frame > 6 && frame % 900 < 6) {
    pad.leftTrigger = 255;
  }
  return pad;
}

// The mode's share of the frame-state hash, and the game thread's generator.
uint64_t WorldHash() {
  StateDigest digest;
  AddSecondModeState(digest);
  digest.Add(console::crt::RandState());
  return digest.value();
}

std::string Format(const std::vector<Checkpoint>& checkpoints) {
  std::string text;
  for (const Checkpoint& c : checkpoints) {
    text += fmt::format("{} {:016X}\n", c.frame, c.hash);
  }
  return text;
}

std::vector<Checkpoint> ReadCheckpoints(const std::string& path) {
  std::vector<Checkpoint> checkpoints;
  std::ifstream file(path);
  std::string line;
  while (std::getline(file, line)) {
    std::istringstream fields(line);
    Checkpoint c;
    fields >> c.frame >> std::hex >> c.hash;
    if (fields) {
      checkpoints.push_back(c);
    }
  }
  return checkpoints;
}

class GoldenReplayTest : public SecondModeTest {
 protected:
  void SetUp() override {
    SecondModeTest::SetUp();
    savedDisplay_ = {GetDisplayMode(), GetFrameStep()};
    savedFlow_ = GetGameFlowState();
    const TitleData& data = GetTitleData();
    SetInputTuning(BindInputTuning(data));
    SetRandomTuning(BindRandomTuning(data));
    SetObjectTuning(BindObjectTuning(data));
    SetDisplaySetup(ChooseDisplayMode(VideoModeInfo{}, BindDisplayModeTuning(data)));
    InitControllers();
    GetGameFlowState().playingController = 0;
    ResetControlSettings(0);
    InitGameWorld();
  }

  void TearDown() override {
    SecondModeTest::TearDown();
    SetDisplaySetup(savedDisplay_);
    GetGameFlowState() = savedFlow_;
  }

  // Plays the scripted game; also answers the highest enemy count seen and the last score.
  std::vector<Checkpoint> Play(int32_t* mostEnemies, int32_t* lastScore) {
    std::vector<Checkpoint> checkpoints;
    std::thread game([&] {
      StartGameWorld();
      for (int frame = 1; frame <= kReplayFrames; ++frame) {
        GetController(0)->platformState.gamepad = ScriptedPad(frame);
        UpdateGameWorld();
        *mostEnemies = std::max(*mostEnemies, GetEntityLists().enemyCount);
        if (frame % kHashEvery == 0) {
          checkpoints.push_back({frame, WorldHash()});
        }
      }
      *lastScore = HudScore;
    });
    game.join();
    return checkpoints;
  }

 private:
  DisplaySetup savedDisplay_;
  GameFlowState savedFlow_;
};

TEST_F(GoldenReplayTest, ScriptedGameMatchesTheCommittedHashes) {
  int32_t mostEnemies = 0;
  int32_t lastScore = 0;
  const std::vector<Checkpoint> played = Play(&mostEnemies, &lastScore);
  // A replay of an empty arena would pin nothing down.
  EXPECT_GE(mostEnemies, 10);
  EXPECT_GT(lastScore, 0);

  if (std::getenv("STARVANE_WRITE_REPLAY") != nullptr) {
    std::ofstream(kReplayFile) << Format(played);
    GTEST_SKIP() << "wrote " << kReplayFile;
  }
  const std::vector<Checkpoint> golden = ReadCheckpoints(kReplayFile);
  ASSERT_EQ(golden.size(), played.size()) << kReplayFile << " is missing or incomplete";
  for (size_t i = 0; i < played.size(); ++i) {
    ASSERT_TRUE(played[i] == golden[i])
        << fmt::format("the replay first diverges at frame {}: expected {:016X}, got {:016X}",
                       played[i].frame, golden[i].hash, played[i].hash);
  }
}

}  // namespace
}  // namespace starvane::testing
