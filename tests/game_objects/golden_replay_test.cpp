// The golden replay: the whole title, headless, plays a scripted first-mode game from a
// world reset, twice in one process, and every frame's state hash must equal the
// committed one. Each run starts on a fresh title thread, so the random generator starts
// from its seed as in a new process. A mismatch names the first divergent frame and
// writes the run's hashes under the build tree.
//
// After a deliberate change of the game's behaviour, regenerate the reference with
//   STARVANE_UPDATE_REPLAY=1 build/dev/game_objects_replay_tests
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "game/core/camera.h"
#include "game/core/game_flow.h"
#include "game/core/game_flow_state.h"
#include "game/core/game_main.h"
#include "game/effects/star_field.h"
#include "game/frontend/screens.h"
#include "game/objects/game_object.h"
#include "game/objects/object_world.h"
#include "game/objects/spawn_director.h"
#include "game/online/live_task.h"
#include "generated/default/image_info.h"
#include "kiln/chrono/frame_clock.h"
#include "kiln/cvar/cvar.h"
#include "kiln/input/input_script.h"
#include "kiln/logging/logging.h"
#include "kiln/runtime/runtime.h"
#include "kiln/system/xthread.h"

namespace starvane {
namespace {

constexpr uint32_t kRunAddress = 0x82020100;  // the test's title-thread body
constexpr int kFrames = 3600;                 // a minute of play, then the front end
// The game starts at this difficulty, so the minute meets the later kinds.
constexpr float kDirectorHeadStart = 30.0f;

std::function<void()> runBody;

void RunBody(translation::GuestContext& ctx, uint8_t*) {
  runBody();
  ctx.r3 = 0;
}

struct FrameRecord {
  uint32_t state = 0;
  uint64_t hash = 0;
  bool operator==(const FrameRecord&) const = default;
};

std::string Format(const std::vector<FrameRecord>& frames) {
  std::string text;
  for (size_t i = 0; i < frames.size(); ++i) {
    text += fmt::format("{} {} {:016X}\n", i, frames[i].state, frames[i].hash);
  }
  return text;
}

std::vector<FrameRecord> Parse(std::istream& in) {
  std::vector<FrameRecord> frames;
  size_t frame = 0;
  FrameRecord record;
  std::string hash;
  while (in >> frame >> record.state >> hash) {
    record.hash = std::stoull(hash, nullptr, 16);
    frames.push_back(record);
  }
  return frames;
}

std::string ReadFile(const std::filesystem::path& path) {
  std::ifstream in(path);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

// The largest number of each object kind alive in one frame.
using KindPeaks = std::map<int32_t, int32_t>;

void NoteKinds(KindPeaks& peaks) {
  std::map<int32_t, int32_t> now;
  GetObjectWorld().list(ListId::kAllObjects).ForEach<GameObject>([&](const GameObject& object) {
    ++now[object.typeId];
  });
  for (auto [kind, count] : now) {
    peaks[kind] = std::max(peaks[kind], count);
  }
}

class GoldenReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    kiln::InitLoggingEarly();
    kiln::cvar::SetFlagText("kiln_unpaced", "true", kiln::cvar::ValueSource::kRuntime);
    kiln::cvar::SetFlagText("game_data_root", STARVANE_GAME_DATA,
                            kiln::cvar::ValueSource::kRuntime);
    // The title's own table with the test's body entry, kept in address order.
    for (const translation::GuestFunctionMapEntry* entry = kImageInfo.function_map;
         entry->host_function != nullptr; ++entry) {
      table_.push_back(*entry);
    }
    table_.push_back({kRunAddress, &RunBody});
    std::sort(table_.begin(), table_.end(),
              [](const auto& a, const auto& b) { return a.guest_address < b.guest_address; });
    table_.push_back({0, nullptr});
    info_ = kImageInfo;
    info_.function_map = table_.data();

    const std::filesystem::path user = std::filesystem::path(STARVANE_TEST_OUTPUT) / "replay-user";
    std::filesystem::remove_all(user);
    runtime_ = std::make_unique<kiln::Runtime>(STARVANE_GAME_DATA, user, "", "", "");
    kiln::RuntimeConfig config;
    const std::string script = ReadFile(STARVANE_REPLAY_SCRIPT);
    config.input_system_factory = [script, this](bool) {
      std::string error;
      auto parsed = kiln::input::InputScript::Parse(
          script, "replay.script",
          [this] { return kiln::chrono::PresentedFrameCount() - runStart_.load(); }, &error);
      EXPECT_TRUE(parsed) << error;
      return std::make_unique<kiln::input::InputSystem>(
          std::make_unique<kiln::input::InputScript>(std::move(*parsed)));
    };
    ASSERT_EQ(runtime_->Setup(info_, std::move(config)), kiln::kStatusSuccess);
    if (info_.post_setup != nullptr) {
      info_.post_setup(*runtime_->kernel_state());
    }
    ASSERT_EQ(runtime_->LoadXexImage(std::string(STARVANE_GAME_DATA) + "/default.xex"),
              kiln::kStatusSuccess);
    OnTitleThread([] {
      ASSERT_TRUE(StartTitle());
      DrainOnlineTasks();
    });
  }

  void TearDown() override {
    runtime_.reset();
    kiln::cvar::SetFlagText("kiln_unpaced", "false", kiln::cvar::ValueSource::kRuntime);
  }

  // Front-end frames until no online task is left, so each run starts with none.
  static void DrainOnlineTasks() {
    for (int guard = 0; GetPendingTasks().head != nullptr; ++guard) {
      ASSERT_LT(guard, 600) << "online tasks never finish";
      RunFrame();
    }
  }

  void OnTitleThread(std::function<void()> body) {
    runBody = std::move(body);
    kiln::system::XThread::CreationParams params;
    params.start_address = kRunAddress;
    auto thread = kiln::system::XThread::Create(*runtime_->kernel_state(), params);
    ASSERT_TRUE(thread);
    thread->Wait(0, 0, false, nullptr);
  }

  // A world reset (the flow's start-up values, the camera home, a first-mode game asked
  // for on pad 0), then the script's frames from its first line.
  std::vector<FrameRecord> PlayFromReset(KindPeaks& peaks) {
    std::vector<FrameRecord> frames;
    OnTitleThread([&] {
      InitGameFlow();
      GetCameraPoint() = CameraPoint{};
      // The stars twinkle on the title thread's generator, so they start anew too.
      ResetStarField();
      ShowHudOnly();
      RequestStartGame(0, 0);
      runStart_ = kiln::chrono::PresentedFrameCount();
      for (int i = 0; i < kFrames; ++i) {
        RunFrame();
        if (i == 0) {  // the first frame started the game and reset the director
          GetSpawnDirectorState().clock = kDirectorHeadStart;
        }
        frames.push_back({static_cast<uint32_t>(GetGameFlowState().gameState), FrameStateHash()});
        NoteKinds(peaks);
      }
      EndGame(EndReason::Abandoned);
      RunFrame();
      DrainOnlineTasks();
    });
    return frames;
  }

  std::vector<translation::GuestFunctionMapEntry> table_;
  translation::PPCImageInfo info_{};
  std::unique_ptr<kiln::Runtime> runtime_;
  std::atomic<uint64_t> runStart_{0};
};

// The index of the first frame where `actual` leaves `expected`, or the shorter length.
size_t FirstDivergence(const std::vector<FrameRecord>& expected,
                       const std::vector<FrameRecord>& actual) {
  size_t n = std::min(expected.size(), actual.size());
  return std::mismatch(expected.begin(), expected.begin() + n, actual.begin()).first -
         expected.begin();
}

TEST_F(GoldenReplayTest, TwoRunsFromAWorldResetMatchTheCommittedHashes) {
  KindPeaks peaks;
  const std::vector<FrameRecord> first = PlayFromReset(peaks);
  const std::vector<FrameRecord> second = PlayFromReset(peaks);

  const std::filesystem::path reference = STARVANE_REPLAY_REFERENCE;
  if (const char* update = std::getenv("STARVANE_UPDATE_REPLAY"); update && *update == '1') {
    std::ofstream(reference) << Format(first);
  }
  std::ifstream in(reference);
  ASSERT_TRUE(in) << "no reference " << reference;
  const std::vector<FrameRecord> expected = Parse(in);

  const std::filesystem::path out = std::filesystem::path(STARVANE_TEST_OUTPUT) / "replay";
  std::filesystem::create_directories(out);
  std::ofstream(out / "first.txt") << Format(first);
  std::ofstream(out / "second.txt") << Format(second);

  ASSERT_EQ(expected.size(), first.size());
  for (const auto* run : {&first, &second}) {
    const size_t at = FirstDivergence(expected, *run);
    EXPECT_EQ(at, expected.size())
        << (run == &first ? "first" : "second") << " run leaves the reference at frame " << at
        << "; its hashes are in " << out;
  }
  // The game lasts long enough to meet the later kinds.
  for (int32_t kind : {kTypeAttractor, kTypeShotDeflector, kTypeChainHead, kTypeChainSegment}) {
    EXPECT_GT(peaks[kind], 0) << "object kind " << kind << " never appeared";
  }
}

}  // namespace
}  // namespace starvane
