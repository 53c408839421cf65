// The real program's leaderboard screen over a seeded store: the friends, around-me and
// overall views and two pages on, each frame compared with a committed reference; then
// an empty store, and a player who is not signed in online.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kiln/base/filesystem.h"
#include "kiln/gpu/image_file.h"
#include "kiln/online/online_store.h"
#include "tests/game_display/gl_frame.h"
#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using testing::kHeadlessGl33;
using testing::ProgramSandbox;
using testing::Tap;

// Past the title, Leaderboards (friends), X (around me), X (overall), RB, RB; each page
// is shot some frames after its press.
const char* const kPages[] = {"friends", "around_me", "overall", "overall_11", "overall_21"};
constexpr int kPageCount = 5;
constexpr int kFirstShot = 210;
constexpr int kShotSpacing = 70;

std::string PagesScript() {
  std::string script = "0 0 -\n" + Tap(5, "START") + Tap(130, "DPAD_DOWN") + Tap(145, "A");
  const char* presses[] = {"X", "X", "RB", "RB"};
  for (int i = 0; i + 1 < kPageCount; ++i) {
    script += Tap(kFirstShot + 10 + i * kShotSpacing, presses[i]);
  }
  return script;
}

class LeaderboardRunTest : public ::testing::Test {
 protected:
  std::filesystem::path UserData() const { return sandbox_.folder() / "user"; }

  // Runs the pages script up to the shot of the `pages`th page; answers the shots by page
  // name.
  std::map<std::string, kiln::gpu::Image> RunPages(int pages, std::vector<std::string> extra = {}) {
    sandbox_.WriteFile("pads.script", PagesScript());
    std::string shots;
    for (int i = 0; i < pages; ++i) {
      shots +=
          fmt::format("{}{}:{}.png", i == 0 ? "" : ";", kFirstShot + i * kShotSpacing, kPages[i]);
    }
    std::vector<std::string> args = {
        "--game_data_root=" + (kiln::filesystem::GetExecutableFolder() / "gamedata").string(),
        "--gpu_plugin=gl",
        "--log_file=run.log",
        "--kiln_unpaced=true",
        "--user_data_root=" + UserData().string(),
        "--kiln_input_script=pads.script",
        "--kiln_exit_after_frames=" + std::to_string(kFirstShot + (pages - 1) * kShotSpacing),
        "--kiln_screenshot=" + shots};
    args.insert(args.end(), extra.begin(), extra.end());
    const testing::ProgramResult result = sandbox_.Run(args, kHeadlessGl33);
    EXPECT_EQ(result.exit_code, 0) << result.err;
    std::map<std::string, kiln::gpu::Image> frames;
    for (int i = 0; i < pages; ++i) {
      const char* page = kPages[i];
      std::string error;
      auto frame =
          kiln::gpu::ReadImageFile(sandbox_.folder() / (std::string(page) + ".png"), &error);
      EXPECT_TRUE(frame) << error;
      frames[page] = frame.value_or(kiln::gpu::Image{});
    }
    return frames;
  }

  ProgramSandbox sandbox_;
};

TEST_F(LeaderboardRunTest, EveryViewAndPageOfASeededStore) {
  {
    // 24 rivals and the player, ranked 14th, on the first board.
    auto store = kiln::online::OnlineStore::OpenFolder(UserData());
    ASSERT_FALSE(store->in_memory());
    for (int i = 1; i <= 24; ++i) {
      const std::optional<uint64_t> xuid = store->CreateProfile(fmt::format("RIVAL {}", i));
      ASSERT_TRUE(xuid);
      const kiln::online::ViewRating rating{0, 250000 - 9750 * i + 13 * i * i};
      ASSERT_TRUE(store->WriteRatings(*xuid, {&rating, 1}));
    }
    const kiln::online::ViewRating mine{0, 116000};
    ASSERT_TRUE(store->WriteRatings(kiln::online::kLocalUserXuid, {&mine, 1}));
  }
  const std::map<std::string, kiln::gpu::Image> frames = RunPages(kPageCount);
  for (const char* page : kPages) {
    SCOPED_TRACE(page);
    ASSERT_FALSE(frames.at(page).rgba.empty());
    EXPECT_EQ(
        testing::CompareWithReference(frames.at(page), std::string("leaderboard_") + page, 8, 1000),
        "");
  }
}

TEST_F(LeaderboardRunTest, AnEmptyStoreAndAPlayerNotOnlineShowTheirMessages) {
  struct Case {
    const char* name;
    std::vector<std::string> flags;
  } cases[] = {{"empty", {}}, {"not_online", {"--online_profiles=false"}}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    std::filesystem::remove_all(UserData());
    const std::map<std::string, kiln::gpu::Image> frames = RunPages(3, c.flags);  // to overall
    ASSERT_FALSE(frames.at("overall").rgba.empty());
    EXPECT_EQ(testing::CompareWithReference(frames.at("overall"),
                                            std::string("leaderboard_") + c.name, 8, 1000),
              "");
  }
}

}  // namespace
}  // namespace starvane
