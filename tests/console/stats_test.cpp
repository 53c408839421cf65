// Leaderboard reads and friends lists over both kinds of store: pages by rank, pages
// around a player aligned to ten rows, a player without a row, the rows of chosen
// players, the friends list, refused requests and a seeded file's bad rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <filesystem>
#include <functional>
#include <string>
#include <vector>

#include "console/kernel/handles.h"
#include "console/kernel/win32_errors.h"
#include "console/xam/overlapped.h"
#include "console/xam/stats.h"
#include "kiln/online/online_store.h"
#include "tests/console/guest_fixture.h"

namespace console::xam {
namespace {

using kiln::online::OnlineStore;
using ::testing::ElementsAre;
using ::testing::ElementsAreArray;

// Seeds a store with 25 ranked players and checks what the console calls answer about them. SetUp
// opens the store, in memory or in a folder, and makes it the active one; a test then creates an
// enumerator through ReadPage, which runs on a guest thread and turns the returned buffer into
// text rows. The expected rows come from Ranks, so the seeding in SetUp and the arithmetic there
// must change together.
constexpr uint32_t kPlayers = 25;

// What one read answered: the creating call's answer, the view's total and one
// "rank:gamertag:rating" per row.
struct Page {
  uint32_t answer = 0;
  uint32_t total = 0;
  std::vector<std::string> rows;
};

// "first..last" of the seeded players: rank r is "P<26 - r>" with rating 100 × (26 - r).
std::vector<std::string> Ranks(uint32_t first, uint32_t last) {
  std::vector<std::string> rows;
  for (uint32_t rank = first; rank <= last; ++rank) {
    // Ratings rise with the player number, so ranks run the other way: rank 1 is "1:P25:2500" and
    // rank 25 is "25:P1:100".
    const uint32_t player = kPlayers + 1 - rank;
    rows.push_back(std::to_string(rank) + ":P" + std::to_string(player) + ":" +
                   std::to_string(100 * player));
  }
  return rows;
}

std::vector<std::string> RowTexts(const StatsReadResults& results) {
  std::vector<std::string> rows;
  // Only the first view is read, as each request here asks for one.
  const StatsView& view = results.views[0];
  for (uint32_t i = 0; i < view.rowCount; ++i) {
    const StatsRow& row = view.rows[i];
    rows.push_back(std::to_string(row.rank) + ":" + row.gamertag + ":" +
                   std::to_string(row.rating));
  }
  return rows;
}

// Runs an enumeration to its end: the buffer it asks for, one XEnumerate, the item count.
uint32_t Enumerate(kernel::Handle enumerator, uint32_t size, std::vector<uint8_t>* buffer) {
  buffer->assign(size, 0);
  // The request uses this object and the buffer until it completes, so the wait below must come
  // before either goes away.
  XOverlapped overlapped;
  EXPECT_EQ(XEnumerate(enumerator, buffer->data(), size, nullptr, &overlapped), kErrorIoPending);
  uint32_t count = 0;
  EXPECT_EQ(XGetOverlappedResult(&overlapped, &count, true), kErrorSuccess);
  // The handle is closed here, so callers must not close it again.
  kernel::CloseHandle(enumerator);
  return count;
}

// Picks the store a test runs on: one in memory or one in a folder on disk.
enum class Kind { kMemory, kFile };

// Each test gets its own freshly seeded store. The fixture owns it, while the online code reaches
// it only through the active-store pointer, so that pointer has to be moved whenever the store is
// replaced.
class StatsTest : public testing::GuestTest, public ::testing::WithParamInterface<Kind> {
 protected:
  void SetUp() override {
    // The runtime is set up first, and the fixture's store then takes the place of the active one.
    GuestTest::SetUp();
    if (GetParam() == Kind::kFile) {
      folder_ = std::filesystem::path(STARVANE_TEST_OUTPUT) /
                ::testing::UnitTest::GetInstance()->current_test_info()->name();
      // A folder left by an earlier run would still hold its profiles and ratings, so it is
      // emptied before the store opens.
      std::filesystem::remove_all(folder_);
      std::filesystem::create_directories(folder_);
      OpenFile();
    } else {
      store_ = OnlineStore::OpenInMemory();
    }
    // OpenFile has already done this for the file store; the memory store needs it here.
    kiln::online::SetActiveStore(store_.get());
    // P1 .. P25 with ratings 100 .. 2500 on view 0; slot 0's "PLAYER 1" has no row.
    for (uint32_t i = 1; i <= kPlayers; ++i) {
      const std::optional<uint64_t> xuid = store_->CreateProfile("P" + std::to_string(i));
      ASSERT_TRUE(xuid);
      // Kept in creation order, so P1 is at index 0 and P25 at index 24.
      xuids_.push_back(*xuid);
      const kiln::online::ViewRating rating{0, 100 * i};
      ASSERT_TRUE(store_->WriteRatings(*xuid, {&rating, 1}));
    }
  }
  void TearDown() override {
    // The order matters: the active pointer goes back to the runtime's store before ours is
    // destroyed, and the runtime must still exist to supply it.
    kiln::online::SetActiveStore(runtime_->online_store());
    store_.reset();
    GuestTest::TearDown();
  }

  void OpenFile() {
    // The old store is closed before the folder is opened again, so two stores never hold the same
    // file.
    store_.reset();
    store_ = OnlineStore::OpenFolder(folder_);
    // Makes sure the test really runs on the file and not on a store in memory.
    ASSERT_FALSE(store_->in_memory());
    kiln::online::SetActiveStore(store_.get());
  }

  // The XUID of the player at `rank` of view 0.
  uint64_t AtRank(uint32_t rank) const { return xuids_[kPlayers - rank]; }

  // Creates an enumerator with `create` and reads its one page.
  Page ReadPage(std::function<uint32_t(uint32_t*, kernel::Handle*)> create) {
    Page page;
    // Capturing by reference works because RunOnGuestThread waits for the thread to end.
    RunOnGuestThread([&] {
      uint32_t size = 0;
      kernel::Handle enumerator = 0;
      page.answer = create(&size, &enumerator);
      // A refused request leaves no enumerator to read or close; the page keeps its answer with no
      // rows and a total of 0.
      if (page.answer != kErrorSuccess) {
        return;
      }
      std::vector<uint8_t> buffer;
      // The item count is the number of views, not of rows, so even an empty page gives 1.
      EXPECT_EQ(Enumerate(enumerator, size, &buffer), 1u) << "one view";
      const auto& results = *reinterpret_cast<const StatsReadResults*>(buffer.data());
      page.total = results.views[0].totalViewRows;
      // The rows are copied into strings here, while the buffer they are read from still exists.
      page.rows = RowTexts(results);
    });
    return page;
  }

  std::filesystem::path folder_;
  std::unique_ptr<OnlineStore> store_;
  // Rank r is at index 25 - r: rank 1 is index 24, which is P25.
  std::vector<uint64_t> xuids_;  // P1 first
};

StatsSpec View(uint32_t id) {
  StatsSpec spec;
  spec.viewId = id;
  return spec;
}

TEST_P(StatsTest, PagesByRankAndAroundAPlayer) {
  const StatsSpec view0 = View(0);
  // Builds the creating call for one starting rank; it runs later, inside ReadPage, so the rank is
  // captured by value.
  auto by_rank = [&](uint32_t first) {
    return [&view0, first](uint32_t* size, kernel::Handle* handle) {
      return XUserCreateStatsEnumeratorByRank(0, first, 10, 1, &view0, size, handle);
    };
  };
  // The page around a player starts just past a multiple of ten: rank 10 falls in 1 to 10, rank 11
  // in 11 to 20, and rank 23 in 21 to 25, where the players run out.
  auto around = [&](uint64_t xuid) {
    return [&view0, xuid](uint32_t* size, kernel::Handle* handle) {
      return XUserCreateStatsEnumeratorByXuid(0, xuid, 10, 1, &view0, size, handle);
    };
  };
  struct Case {
    const char* name;
    std::function<uint32_t(uint32_t*, kernel::Handle*)> create;
    std::vector<std::string> rows;
  } cases[] = {
      {"by rank from 1", by_rank(1), Ranks(1, 10)},
      {"by rank from 21: the rows that exist", by_rank(21), Ranks(21, 25)},
      {"by rank past the end", by_rank(26), {}},
      {"around rank 1", around(AtRank(1)), Ranks(1, 10)},
      {"around rank 10: its aligned page, not centred", around(AtRank(10)), Ranks(1, 10)},
      {"around rank 11", around(AtRank(11)), Ranks(11, 20)},
      {"around rank 23: the last page, short", around(AtRank(23)), Ranks(21, 25)},
      {"around a player without a row: no rows", around(kiln::online::kLocalUserXuid), {}},
      {"around an unknown player", around(0x0009000053569999ull), {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const Page page = ReadPage(c.create);
    ASSERT_EQ(page.answer, kErrorSuccess);
    // Holds for the empty pages too: past the last rank or around an unknown player, the total is
    // still 25.
    EXPECT_EQ(page.total, kPlayers) << "the total is set on every page";
    EXPECT_THAT(page.rows, ElementsAreArray(c.rows));
  }
}

TEST_P(StatsTest, RequestsOutsideTheViewsAndPageSizesAreRefused) {
  const StatsSpec view0 = View(0);
  const StatsSpec view1 = View(1);
  const StatsSpec view2 = View(2);
  // A player with a row, so that a refused request around him is refused for its view, page size
  // or spec count.
  const uint64_t player = AtRank(1);
  // Each refused case changes one argument of a request that would succeed, and the accepted ones
  // mark the limits: view 1 passes and 2 does not, 100 rows pass and 101 do not.
  struct Case {
    const char* name;
    std::function<uint32_t(uint32_t*, kernel::Handle*)> create;
    uint32_t answer;
  } cases[] = {
      {"by rank, view 1 (no scores yet)",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 1, 10, 1, &view1, s, h);
       },
       kErrorSuccess},
      {"by rank, view 2",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 1, 10, 1, &view2, s, h);
       },
       kErrorInvalidParameter},
      {"by rank, first rank 0",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 0, 10, 1, &view0, s, h);
       },
       kErrorInvalidParameter},
      {"by rank, 0 rows",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 1, 0, 1, &view0, s, h);
       },
       kErrorInvalidParameter},
      {"by rank, 100 rows",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 1, 100, 1, &view0, s, h);
       },
       kErrorSuccess},
      {"by rank, 101 rows",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByRank(0, 1, 101, 1, &view0, s, h);
       },
       kErrorInvalidParameter},
      {"around, view 2",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByXuid(0, player, 10, 1, &view2, s, h);
       },
       kErrorInvalidParameter},
      {"around, 101 rows",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByXuid(0, player, 101, 1, &view0, s, h);
       },
       kErrorInvalidParameter},
      {"around, no spec",
       [&](uint32_t* s, kernel::Handle* h) {
         return XUserCreateStatsEnumeratorByXuid(0, player, 10, 0, &view0, s, h);
       },
       kErrorInvalidParameter},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // For an accepted request ReadPage also reads the page, so view 1 must give its one view
    // although it has no scores.
    EXPECT_EQ(ReadPage(c.create).answer, c.answer);
  }
  // A buffer smaller than the enumerator asked for.
  RunOnGuestThread([&] {
    uint32_t size = 0;
    kernel::Handle enumerator = 0;
    ASSERT_EQ(XUserCreateStatsEnumeratorByRank(0, 1, 10, 1, &view0, &size, &enumerator),
              kErrorSuccess);
    // One byte short of the size asked for, the smallest shortage there can be.
    std::vector<uint8_t> buffer(size - 1);
    XOverlapped overlapped;
    // The refusal comes back at once instead of as pending, so there is no result to wait for.
    EXPECT_EQ(XEnumerate(enumerator, buffer.data(), size - 1, nullptr, &overlapped),
              kErrorInsufficientBuffer);
    // Enumerate is not used here, so the test closes the handle itself.
    kernel::CloseHandle(enumerator);
  });
}

TEST_P(StatsTest, ChosenPlayersRowsInTheOrderAsked) {
  const StatsSpec view0 = View(0);
  // Neither in rank order nor all ranked: rank 7, then a player without a row, then rank 2. An
  // answer sorted by rank or one that skips the missing row would fail.
  const uint64_t wanted[] = {AtRank(7), kiln::online::kLocalUserXuid, AtRank(2)};
  RunOnGuestThread([&] {
    uint32_t size = 0;
    // With a null buffer the call only reports the bytes it needs, and the second call then passes
    // a buffer of that size.
    EXPECT_EQ(XUserReadStats(0, 3, wanted, 1, &view0, &size, nullptr, nullptr),
              kErrorInsufficientBuffer)
        << "the size query";
    ASSERT_GT(size, 0u);
    std::vector<uint8_t> buffer(size);
    XOverlapped overlapped;
    ASSERT_EQ(XUserReadStats(0, 3, wanted, 1, &view0, &size, buffer.data(), &overlapped),
              kErrorIoPending);
    uint32_t count = 0;
    ASSERT_EQ(XGetOverlappedResult(&overlapped, &count, true), kErrorSuccess);
    // Three players are asked for but one view is returned, and the count is of views.
    EXPECT_EQ(count, 1u);
    const auto& results = *reinterpret_cast<const StatsReadResults*>(buffer.data());
    EXPECT_EQ(results.views[0].totalViewRows, kPlayers);
    // The player without a row keeps his place with his gamertag, rank 0 and rating 0, between
    // "7:P19:1900" and "2:P24:2400".
    EXPECT_THAT(RowTexts(results), ElementsAre(Ranks(7, 7)[0], "0:PLAYER 1:0", Ranks(2, 2)[0]));
  });
}

TEST_P(StatsTest, FriendsAreTheOtherProfiles) {
  // The expected lists follow creation order, P1 first, and leave out the signed-in user. Starting
  // at 23 of 25 leaves the last two, and starting at 30 is accepted but gives none.
  struct Case {
    const char* name;
    uint32_t user;
    uint32_t first;
    uint32_t count;
    uint32_t answer;
    std::vector<uint64_t> friends;
  } cases[] = {
      {"every other profile", 0, 0, 100, kErrorSuccess, xuids_},
      {"at most the count asked for", 0, 0, 3, kErrorSuccess, {xuids_[0], xuids_[1], xuids_[2]}},
      {"from the first asked for", 0, 23, 100, kErrorSuccess, {xuids_[23], xuids_[24]}},
      {"past the end", 0, 30, 100, kErrorSuccess, {}},
      {"a slot nobody is signed in on", 1, 0, 100, kErrorNoSuchUser, {}},
      {"more than 100", 0, 0, 101, kErrorInvalidParameter, {}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    RunOnGuestThread([&] {
      uint32_t size = 0;
      kernel::Handle enumerator = 0;
      ASSERT_EQ(XFriendsCreateEnumerator(c.user, c.first, c.count, &size, &enumerator), c.answer);
      // A refused request has no enumerator, so there is nothing more to check.
      if (c.answer != kErrorSuccess) {
        return;
      }
      // The size follows the count asked for, not the friends found: asking for 100 gives 19600
      // bytes although 25 come back.
      EXPECT_EQ(size, c.count * 196);
      std::vector<uint8_t> buffer;
      // Here the item count is the number of friends, unlike the leaderboard reads, where it
      // counts views.
      const uint32_t count = Enumerate(enumerator, size, &buffer);
      std::vector<uint64_t> friends;
      for (uint32_t i = 0; i < count; ++i) {
        const uint64_t xuid = reinterpret_cast<const FriendRecord*>(buffer.data())[i].xuid;
        friends.push_back(xuid);
      }
      EXPECT_THAT(friends, ElementsAreArray(c.friends));
    });
  }
}

// Runs every StatsTest case once on each store; the names given here end the test names and so
// also the file store's folder path.
INSTANTIATE_TEST_SUITE_P(BothStores, StatsTest, ::testing::Values(Kind::kMemory, Kind::kFile),
                         [](const auto& info) {
                           return info.param == Kind::kMemory ? "Memory" : "File";
                         });

using SeededStatsTest = StatsTest;

// Rows written by another program: equal ratings and write sequences rank by XUID, and
// rows the store cannot use are left out of the ranks and the total.
TEST_P(SeededStatsTest, BadRowsOfASeededFileAreLeftOut) {
  // Closes the store so that the rows are written to the file while nothing else has it open.
  store_.reset();
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / kiln::online::kStoreFileName).c_str(), &db), SQLITE_OK);
  // The rows from SetUp are deleted first. P3 is inserted before P2 with the same rating and
  // sequence, so insertion order alone would give the wrong ranking.
  const std::string sql =
      "DELETE FROM leaderboard;"
      "INSERT INTO leaderboard VALUES(0, " +
      std::to_string(xuids_[2]) + ", 500, 7);" +  // P3, beside P2 below: the lower XUID first
      "INSERT INTO leaderboard VALUES(0, " + std::to_string(xuids_[1]) + ", 500, 7);" +
      "INSERT INTO leaderboard VALUES(0, " + std::to_string(xuids_[0]) + ", 'high', 1);" +
      "INSERT INTO leaderboard VALUES(0, 12345, 900, 2);" +  // no such profile
      "INSERT INTO leaderboard VALUES(0, " + std::to_string(xuids_[3]) + ", 100, 3);";
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error != nullptr ? error : "");
  sqlite3_free(error);
  // The connection is closed before the store opens the file again and reads these rows.
  sqlite3_close(db);
  OpenFile();
  const StatsSpec view0 = View(0);
  const Page page = ReadPage([&](uint32_t* size, kernel::Handle* handle) {
    return XUserCreateStatsEnumeratorByRank(0, 1, 10, 1, &view0, size, handle);
  });
  // Five rows were inserted; the one with a text rating and the one without a profile do not
  // count.
  EXPECT_EQ(page.total, 3u);
  // The 900 of the unknown profile would have been the highest rating, yet it takes no rank: P2 is
  // first and P4 third.
  EXPECT_THAT(page.rows, ElementsAre("1:P2:500", "2:P3:500", "3:P4:100"));
}

// The alias is the same fixture under a second suite name, which lets this test run on the file
// store alone; it needs a database file to write to.
INSTANTIATE_TEST_SUITE_P(File, SeededStatsTest, ::testing::Values(Kind::kFile));

}  // namespace
}  // namespace console::xam
