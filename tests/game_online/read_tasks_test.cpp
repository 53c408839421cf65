// The read tasks over the store's leaderboards: pages by rank and around a player, the
// rows of chosen players, the friends list, and the one delivery every read makes.
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "console/kernel/handles.h"
#include "console/xam/user.h"
#include "game/online/live_pump.h"
#include "game/online/read_tasks.h"
#include "tests/game_online/online_fixture.h"

namespace starvane {
namespace {

using ::testing::ElementsAre;
using ::testing::ElementsAreArray;
using testing::OnlineTest;

// What a delivery held: "null", or one "rank:gamertag:rating" per row.
struct Deliveries {
  // One entry per delivery, so a task that delivered twice would show up as a size of 2.
  std::vector<std::vector<std::string>> calls;
  uint32_t total = 0;
  uint32_t enumerator = kNoHandle;  // the task's, when it delivered

  // Rows are turned into text during the call, because the task and its results are gone by the
  // time a test looks. A null delivery becomes a row of its own, which keeps it apart from a page
  // with no rows.
  void Add(const StatsReadResults* results) {
    std::vector<std::string> rows;
    if (results == nullptr) {
      rows.push_back("null");
    } else {
      const StatsView& view = results->views[0];
      total = view.totalViewRows;
      for (uint32_t i = 0; i < view.rowCount; ++i) {
        const StatsRow& row = view.rows[i];
        rows.push_back(std::to_string(row.rank) + ":" + row.gamertag + ":" +
                       std::to_string(row.rating));
      }
    }
    calls.push_back(rows);
  }
};

// Adds recording to a stats task of either kind and hands the remaining arguments to its
// constructor. The Deliveries object belongs to the test and must outlive the task.
template <typename Base>
class Recorded final : public Base {
 public:
  template <typename... Args>
  explicit Recorded(Deliveries* out, Args... args) : Base(args...), out_(out) {}
  void OnResults(const StatsReadResults* results) override {
    out_->Add(results);
    // The handle is noted now because the task is destroyed before the test can ask for it. The
    // member belongs to a template base, so the name is found only through "this".
    out_->enumerator = this->enumerator;
  }

 private:
  Deliveries* out_;
};

// Supplies the list of players when the base task asks for it and records the rows that come back.
// Answering 0 players leaves nothing to read, and the base then delivers null.
class ForXuids final : public StatsForXuidsTask {
 public:
  ForXuids(Deliveries* out, std::vector<uint64_t> wanted)
      : StatsForXuidsTask(0), wanted_(std::move(wanted)), out_(out) {}
  int32_t ProvideXuids(uint64_t* xuids, int32_t capacity) override {
    std::copy(wanted_.begin(), wanted_.end(), xuids);
    return std::min(static_cast<int32_t>(wanted_.size()), capacity);
  }
  void OnResults(const StatsReadResults* results) override { out_->Add(results); }

 private:
  std::vector<uint64_t> wanted_;
  Deliveries* out_;
};

class Friends final : public FriendsEnumTask {
 public:
  Friends(std::vector<int>* counts, int32_t user) : FriendsEnumTask(user), counts_(counts) {}
  void OnResults(const FriendRecord* friends, uint32_t count) override {
    // Null is kept as -1, so a read that failed can't be mistaken for a friends list with no one
    // in it.
    counts_->push_back(friends == nullptr ? -1 : static_cast<int>(count));
  }

 private:
  std::vector<int>* counts_;
};

class ReadTasksTest : public OnlineTest {
 protected:
  void SetUp() override {
    // The base has to run first, since it creates the runtime that store() reaches into.
    OnlineTest::SetUp();
    // Twelve players with ratings 100 to 1200 on view 0; "P12" the best.
    for (int i = 1; i <= 12; ++i) {
      const std::optional<uint64_t> xuid = store().CreateProfile("P" + std::to_string(i));
      ASSERT_TRUE(xuid);
      // Player "P" + i sits at index i - 1, and with twelve players its rank is 13 - i: xuids_[11]
      // is P12 with rank 1, xuids_[0] is P1 with rank 12.
      xuids_.push_back(*xuid);
      const kiln::online::ViewRating rating{0, 100 * i};
      ASSERT_TRUE(store().WriteRatings(*xuid, {&rating, 1}));
    }
  }

  // The whole life of the task, from append to last step, takes place on one guest thread. Three
  // frames have to be enough: a task still running after them fails the idle check.
  void RunTask(std::unique_ptr<LiveTask> task) {
    RunOnGuestThread([&] {
      AppendLiveTask(std::move(task));
      PumpFrames(3);
      EXPECT_TRUE(IsLiveIdle());
    });
  }

  std::vector<uint64_t> xuids_;
};

// A read around a player gives the page of ten that holds the player, not a window centred on it.
// Rank 12 falls in the page that starts at 11, so two rows come back, the same as reading by rank
// from 11.
TEST_F(ReadTasksTest, PagesByRankAndAroundAPlayer) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<LiveTask>(Deliveries*)> make;
    std::vector<std::string> rows;
  } cases[] = {
      {"by rank from 1",
       [](Deliveries* d) { return std::make_unique<Recorded<StatsByRankTask>>(d, 0u, 1u); },
       {"1:P12:1200", "2:P11:1100", "3:P10:1000", "4:P9:900", "5:P8:800", "6:P7:700", "7:P6:600",
        "8:P5:500", "9:P4:400", "10:P3:300"}},
      {"by rank from 11",
       [](Deliveries* d) { return std::make_unique<Recorded<StatsByRankTask>>(d, 0u, 11u); },
       {"11:P2:200", "12:P1:100"}},
      {"around the best player",
       [this](Deliveries* d) {
         return std::make_unique<Recorded<StatsByXuidTask>>(d, 0u, xuids_[11]);
       },
       {"1:P12:1200", "2:P11:1100", "3:P10:1000", "4:P9:900", "5:P8:800", "6:P7:700", "7:P6:600",
        "8:P5:500", "9:P4:400", "10:P3:300"}},
      {"around the last player: its page of ten",
       [this](Deliveries* d) {
         return std::make_unique<Recorded<StatsByXuidTask>>(d, 0u, xuids_[0]);
       },
       {"11:P2:200", "12:P1:100"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliveries deliveries;
    RunTask(c.make(&deliveries));
    ASSERT_EQ(deliveries.calls.size(), 1u) << "one delivery";
    EXPECT_THAT(deliveries.calls[0], ElementsAreArray(c.rows));
    // The total counts the rows of the whole view, so it is 12 even for the page that holds just
    // two.
    EXPECT_EQ(deliveries.total, 12u);
    ASSERT_NE(deliveries.enumerator, kNoHandle);
    // The finished task doesn't close its enumerator but hands it to the handle-close thread. That
    // happens at its own time, so a further guest thread waits for it here.
    RunOnGuestThread([&] { EXPECT_TRUE(ClosedByTheThread(deliveries.enumerator)); });
  }
}

// Rows come back in the order the players were asked for, not by rank. P5 has seven better players
// and so rank 8; the new profile has no rating and still gets a row, with rank 0 and rating 0.
TEST_F(ReadTasksTest, ChosenPlayersRowsWithRankZeroForNoScore) {
  const std::optional<uint64_t> newcomer = store().CreateProfile("NEW");
  Deliveries deliveries;
  RunTask(std::make_unique<ForXuids>(&deliveries, std::vector<uint64_t>{xuids_[4], *newcomer}));
  ASSERT_EQ(deliveries.calls.size(), 1u);
  EXPECT_THAT(deliveries.calls[0], ElementsAre("8:P5:500", "0:NEW:0"));
}

// Whoever asked must hear back exactly once even when no rows can come. Ranks begin at 1, so a
// read from rank 0 is refused at the start, and an empty list of players leaves nothing to
// request.
TEST_F(ReadTasksTest, ReadsThatDeliverNothingDeliverNullOnce) {
  struct Case {
    const char* name;
    std::function<std::unique_ptr<LiveTask>(Deliveries*)> make;
  } cases[] = {
      {"cannot start",
       [](Deliveries* d) { return std::make_unique<Recorded<StatsByRankTask>>(d, 0u, 0u); }},
      {"no players to read",
       [](Deliveries* d) { return std::make_unique<ForXuids>(d, std::vector<uint64_t>{}); }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Deliveries deliveries;
    RunTask(c.make(&deliveries));
    EXPECT_THAT(deliveries.calls, ElementsAre(ElementsAre("null")));
  }
  std::vector<int> friends;
  RunTask(std::make_unique<Friends>(&friends, 3));
  EXPECT_THAT(friends, ElementsAre(-1)) << "nobody signed in on slot 3";
}

TEST_F(ReadTasksTest, FriendsAreDeliveredWithTheirCount) {
  std::vector<int> friends;
  RunTask(std::make_unique<Friends>(&friends, 0));
  // The number is that of the profiles made in SetUp, so adding one there changes what is expected
  // here.
  EXPECT_THAT(friends, ElementsAre(12)) << "every profile but slot 0's";
}

}  // namespace
}  // namespace starvane
