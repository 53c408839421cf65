// Writes that meet a store another connection holds (SQLite's write lock, as a run stopped
// inside its own write holds it): kept, seen by the reads, written in the order made once
// the store lets them, and said never written where the run ends first.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include <optional>
#include <string>
#include <vector>

#include "kiln/chrono/frame_clock.h"
#include "kiln/online/online_store.h"
#include "kiln/run_end/run_end_tasks.h"
#include "other_processes.h"
#include "store_fixture.h"

namespace kiln::online {
namespace {

using fixture::Exec;
using fixture::Holder;
using fixture::StoreFileTest;
using ::testing::ElementsAre;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr uint32_t kSetting = 0x63E83FFF;
constexpr uint32_t kBoard = 1;

// Another holder of SQLite's write lock on the store: a connection of this process, or one
// of a process forked before the store opens (SQLite's record of the locks would go with a
// fork), which lets go by ending, as a stopped run that is killed does.
class WriteLockHolder {
 public:
  WriteLockHolder(const std::filesystem::path& file, bool other_process) : file_(file) {
    if (other_process) {
      process_.emplace([] { return true; },
                       [file] {
                         sqlite3* db = nullptr;
                         return sqlite3_open(file.c_str(), &db) == SQLITE_OK &&
                                Exec(db, "BEGIN IMMEDIATE");
                       });
      EXPECT_TRUE(process_->Held());
    }
  }
  ~WriteLockHolder() { LetGo(); }

  void Take() {
    if (process_) {
      process_->LetGo();  // its second step takes the lock
    } else {
      ASSERT_EQ(sqlite3_open(file_.c_str(), &db_), SQLITE_OK);
      ASSERT_TRUE(Exec(db_, "BEGIN IMMEDIATE"));
    }
  }
  void LetGo() {
    process_.reset();
    if (db_ != nullptr) {
      Exec(db_, "COMMIT");
      sqlite3_close(db_);
      db_ = nullptr;
    }
  }

 private:
  std::filesystem::path file_;
  std::optional<Holder> process_;
  sqlite3* db_ = nullptr;
};

// The rows of `sql` on the store's file, read as another program reads them, each row's
// columns joined with spaces.
std::vector<std::string> Rows(const std::filesystem::path& file, const char* sql) {
  std::vector<std::string> rows;
  sqlite3* db = nullptr;
  sqlite3_stmt* statement = nullptr;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK &&
      sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK) {
    while (sqlite3_step(statement) == SQLITE_ROW) {
      std::string row;
      for (int i = 0; i < sqlite3_column_count(statement); ++i) {
        const auto* text = reinterpret_cast<const char*>(sqlite3_column_text(statement, i));
        row += (i > 0 ? " " : "") + std::string(text != nullptr ? text : "NULL");
      }
      rows.push_back(row);
    }
  }
  sqlite3_finalize(statement);
  sqlite3_close(db);
  return rows;
}

std::vector<uint8_t> Bytes(const std::string& text) {
  return {text.begin(), text.end()};
}

class StoreBusyTest : public StoreFileTest {
 protected:
  bool WriteScore(OnlineStore& store, int64_t rating) {
    const ViewRating score{kBoard, rating};
    return store.WriteRatings(kLocalUserXuid, {&score, 1});
  }
  bool WriteSetting(OnlineStore& store, const std::string& data) {
    const TitleSettingValue setting{kSetting, Bytes(data)};
    return store.WriteTitleSettings(kLocalUserXuid, {&setting, 1});
  }
  std::vector<uint32_t> Unlock(OnlineStore& store, std::vector<uint32_t> ids) {
    std::vector<uint32_t> newly;
    EXPECT_TRUE(store.UnlockAchievements(kLocalUserXuid, ids, 1700000000, &newly));
    return newly;
  }
  std::vector<std::string> Stored(const char* sql) const { return Rows(File(), sql); }
};

// A write the store refuses is accepted and kept, the reads answer as if it were written,
// and once the holder lets go the next frame or the next access to the store writes every
// kept one, each in the order made: a later write of a row is not overtaken by an earlier
// one. The write used to fail after 2 s ("writing a score failed: database is locked") and
// nothing wrote it later.
TEST_F(StoreBusyTest, AWriteTheStoreRefusesIsKeptAndWrittenInOrderOnceLetGo) {
  const struct Case {
    const char* name;
    bool other_process;
    bool by_frame;  // else by a read
  } cases[] = {
      {"another connection, then a frame", false, true},
      {"another process, then a read", true, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    OnlineStore::OpenFolder(folder_).reset();
    log_->Clear();
    WriteLockHolder holder(File(), c.other_process);
    auto store = OnlineStore::OpenFolder(folder_);
    ASSERT_FALSE(store->in_memory()) << Log();
    holder.Take();

    EXPECT_TRUE(WriteScore(*store, 500)) << Log();
    EXPECT_THAT(Log(), HasSubstr("cannot take a score (500 on leaderboard 1 for PLAYER 1) now "
                                 "(database is locked); it is kept and written as soon as the "
                                 "store lets it"));
    EXPECT_TRUE(WriteScore(*store, 300));
    EXPECT_TRUE(WriteSetting(*store, "first"));
    EXPECT_TRUE(WriteSetting(*store, "second"));
    EXPECT_THAT(Unlock(*store, {3, 5}), ElementsAre(3u, 5u));
    EXPECT_THAT(Unlock(*store, {5, 7}), ElementsAre(7u)) << "5 is kept unlocked already";
    EXPECT_TRUE(store->BindSlot(1, kLocalUserXuid));
    EXPECT_TRUE(store->BindSlot(2, kLocalUserXuid));

    // What the title reads back meanwhile: the leaderboard, the settings, the unlocks, the
    // slots; on the file nothing has changed.
    EXPECT_EQ(store->Rating(kBoard, kLocalUserXuid), 500);
    const std::vector<RatingRow> board = store->RankedRows(kBoard);
    ASSERT_EQ(board.size(), 1u);
    EXPECT_EQ(board[0].rating, 500);
    EXPECT_EQ(board[0].gamertag, "PLAYER 1");
    EXPECT_EQ(store->TitleSetting(kLocalUserXuid, kSetting), Bytes("second"));
    std::vector<uint32_t> unlocked;
    for (const AchievementUnlock& unlock : store->Achievements(kLocalUserXuid)) {
      unlocked.push_back(unlock.id);
    }
    EXPECT_THAT(unlocked, ElementsAre(3u, 5u, 7u));
    EXPECT_FALSE(store->SlotProfile(0));
    EXPECT_FALSE(store->SlotProfile(1));
    EXPECT_EQ(store->SlotProfile(2).value_or(Profile{}).xuid, kLocalUserXuid);
    EXPECT_TRUE(Stored("SELECT rating FROM leaderboard").empty());
    EXPECT_THAT(Stored("SELECT slot FROM slot"), ElementsAre("0"));

    // Kept behind the others at once, without the 2 s wait of a first refusal.
    EXPECT_TRUE(WriteScore(*store, 900));
    holder.LetGo();
    if (c.by_frame) {
      chrono::NotifyFramePresented();
    } else {
      store->Profiles();
    }
    EXPECT_THAT(Stored("SELECT rating FROM leaderboard"), ElementsAre("900"));
    EXPECT_THAT(Stored("SELECT data FROM title_setting"), ElementsAre("second"));
    EXPECT_THAT(Stored("SELECT achievement_id FROM achievement ORDER BY unlocked_seq"),
                ElementsAre("3", "5", "7"));
    EXPECT_THAT(Stored("SELECT slot, xuid FROM slot"),
                ElementsAre("2 " + std::to_string(static_cast<int64_t>(kLocalUserXuid))));
    EXPECT_THAT(Log(), HasSubstr("took a score (500 on leaderboard 1 for PLAYER 1), kept for"));
    EXPECT_THAT(Log(), Not(HasSubstr("failed")));
  }
}

// A write the store still refuses as the run ends is said never written, naming each one;
// nothing writes it later, and a write refused after that fails as it is made.
TEST_F(StoreBusyTest, AWriteStillRefusedAtTheRunsEndIsSaidNeverWritten) {
  OnlineStore::OpenFolder(folder_).reset();
  WriteLockHolder holder(File(), false);
  auto store = OnlineStore::OpenFolder(folder_);
  holder.Take();
  EXPECT_TRUE(WriteScore(*store, 500));
  EXPECT_THAT(Unlock(*store, {3, 5}), ElementsAre(3u, 5u));
  SetActiveStore(store.get());
  CallRunEndTasks();
  SetActiveStore(nullptr);
  EXPECT_THAT(Log(), HasSubstr("still refused the writes kept for it as the run ended: a score "
                               "(500 on leaderboard 1 for PLAYER 1), 2 achievements (3, 5 for "
                               "PLAYER 1) were never written"));
  holder.LetGo();
  store->Profiles();
  EXPECT_TRUE(Stored("SELECT rating FROM leaderboard").empty());
  EXPECT_TRUE(Stored("SELECT achievement_id FROM achievement").empty());

  holder.Take();
  EXPECT_FALSE(WriteScore(*store, 700));
  EXPECT_THAT(Log(), HasSubstr("writing a score failed: database is locked"));
}

}  // namespace
}  // namespace kiln::online
