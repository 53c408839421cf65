// What a run's start does beside other runs of the game and other programs on the store:
// waits for them and says so, judges a store that no run has open, uses one that another
// run opened after judging it, and keeps its saves in memory only once a holder did not let
// go for as long as it waits.
#include <fcntl.h>
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <unistd.h>

#include <chrono>
#include <filesystem>
#include <functional>
#include <memory>
#include <thread>

#include "kiln/online/online_store.h"
#include "kiln/online/store/judging.h"
#include "kiln/online/store/run_lock.h"
#include "kiln/online/store/set_aside.h"
#include "other_processes.h"
#include "store_fixture.h"

namespace kiln::online {
namespace {

using fixture::AsOrdinaryUser;
using fixture::Child;
using fixture::Exec;
using fixture::Faults;
using fixture::Files;
using fixture::Holder;
using fixture::InChild;
using fixture::kMarker;
using fixture::kMarkerView;
using fixture::kNotSaved;
using fixture::Sizes;
using fixture::StoreFileTest;
using fixture::With;
using fixture::Writer;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kRunWaits = "is being opened by another run of the game; this run waits";
constexpr const char* kProgramWaits = "is locked by another program; this run waits";

// Says at once that the run waits, so a test can see it waiting.
constexpr store::StartWaits kSayAtOnce{std::chrono::milliseconds(0), std::chrono::seconds(30)};
constexpr store::StartWaits kShortWait{std::chrono::milliseconds(0),
                                       std::chrono::milliseconds(200)};

// A run in a child that the set-aside stops once it judged the store damaged, before anything
// moved: it says so on one pipe and waits for the word to go on on another.
int judged_said = -1;
int go_on_heard = -1;

void StopOnceJudged(int moment) {
  char byte = 1;
  if (moment == 0 && (write(judged_said, &byte, 1) != 1 || read(go_on_heard, &byte, 1) != 1)) {
    _exit(1);
  }
}

// What a test does once a run's judging has let go of the files (SetJudgedHook).
std::function<void()> on_judged;

void OnJudged() {
  if (on_judged) {
    on_judged();
  }
}

// The runs' lock on the store at `file`, taken as a run starting on it takes it.
std::unique_ptr<store::RunLock> TakeRunLock(const std::filesystem::path& file) {
  store::StartWait wait({}, "", "", "");
  return store::RunLock::Take(file, wait).lock;
}

class StoreSharingTest : public StoreFileTest {
 protected:
  // Opens the store while `holder` holds it, telling the holder to let go once the run
  // says `waiting`.
  std::unique_ptr<OnlineStore> OpenWhileHeld(Holder& holder, const std::string& waiting,
                                             const store::StartWaits& limits = kSayAtOnce) {
    std::thread letting_go([&] {
      EXPECT_TRUE(log_->Await(waiting)) << Log();
      holder.LetGo();
    });
    std::unique_ptr<OnlineStore> store = OnlineStore::OpenFolder(folder_, limits);
    letting_go.join();
    return store;
  }
};

// A run that finds another run starting on the store waits for it; where that run lets go
// without having the store open (it ends, is killed or crashes while judging, or keeps its
// saves in memory), the waiting run judges the store itself and sets a damaged one aside
// whole, as found.
TEST_F(StoreSharingTest, ARunJudgesAStoreThatNoRunHasOpen) {
  const Files run = RunLeftFiles();
  const struct Store {
    const char* name;
    Files found;
  } stores[] = {
      {"an empty database file beside a WAL that holds the marker", With(run, "", "")},
      {"a WAL whose header is damaged", With(run, "-wal", "x" + run.at("-wal").substr(1))},
  };
  const struct Ending {
    const char* name;
    std::function<bool(std::unique_ptr<store::RunLock>&)> let_go;
  } endings[] = {
      {"the holder ends while judging", [](auto&) -> bool { _exit(0); }},
      {"the holder keeps its saves in memory",
       [](std::unique_ptr<store::RunLock>& lock) {
         lock.reset();
         return true;
       }},
  };
  for (const Store& s : stores) {
    for (const Ending& e : endings) {
      SCOPED_TRACE(fmt::format("{}; {}", s.name, e.name));
      EmptyFolder();
      WriteFiles(s.found);
      std::unique_ptr<store::RunLock> lock;
      Holder holder(
          [&] {
            lock = TakeRunLock(File());
            return lock != nullptr && lock->alone();
          },
          [&] { return e.let_go(lock); });
      ASSERT_TRUE(holder.Held());
      auto store = OpenWhileHeld(holder, kRunWaits);
      EXPECT_THAT(Log(), Not(HasSubstr("as that run judged it")));
      EXPECT_FALSE(store->in_memory()) << Log();
      const std::vector<std::filesystem::path> sets = Sets();
      ASSERT_EQ(sets.size(), 1u) << Log();
      const Files kept = ReadSet(sets[0]);
      EXPECT_TRUE(kept == s.found) << "byte for byte: " << Sizes(kept) << " of " << Sizes(s.found);
      EXPECT_THAT(store->notice(), HasSubstr(sets[0].string()));
    }
  }
}

// A run that arrives while another has judged the store and moves on to sharing it waits
// for that, then uses the store beside it, with no warning.
TEST_F(StoreSharingTest, ARunArrivingWhileAnotherOpensTheStoreUsesItBeside) {
  OnlineStore::OpenFolder(folder_).reset();
  std::unique_ptr<store::RunLock> lock;
  sqlite3* db = nullptr;
  Holder first_run(
      [&] {
        lock = TakeRunLock(File());
        // Open as a run has it once judged: a connection that has read it.
        return lock != nullptr && lock->alone() && sqlite3_open(File().c_str(), &db) == SQLITE_OK &&
               Exec(db, "SELECT count(*) FROM profile");
      },
      [&] {
        lock->Opened();
        return true;
      });
  ASSERT_TRUE(first_run.Held());
  auto store = OpenWhileHeld(first_run, kRunWaits);
  EXPECT_FALSE(store->in_memory()) << Log();
  EXPECT_THAT(Log(), HasSubstr(": this run waited "));
  EXPECT_THAT(Log(), HasSubstr(" s for another run of the game; it goes on"));
  EXPECT_THAT(Log(), HasSubstr("is open in another run of the game"));
  EXPECT_THAT(Log(), Not(HasSubstr("not checked")));
  EXPECT_THAT(Log(), Not(HasSubstr("[error]")));
  const ViewRating rating{kMarkerView, kMarker};
  EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
}

// Another program that holds the store locked for longer than a write during play waits
// (SQLite's busy timeout) is waited for at start, and the run says so.
TEST_F(StoreSharingTest, AStoreLockedPastTheBusyTimeoutIsWaitedFor) {
  const Files run = RunLeftFiles();
  WriteFiles(run);
  sqlite3* db = nullptr;
  Holder program(
      [&] {
        return sqlite3_open(File().c_str(), &db) == SQLITE_OK &&
               Exec(db, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM profile");
      },
      [&] {
        // Past the 2 s of play, counted from the run's saying it waits, a second in.
        std::this_thread::sleep_for(std::chrono::milliseconds(1500));
        return sqlite3_close(db) == SQLITE_OK;
      });
  ASSERT_TRUE(program.Held());
  auto store = OpenWhileHeld(program, kProgramWaits, {});
  EXPECT_FALSE(store->in_memory()) << Log();
  EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
  EXPECT_TRUE(Sets().empty());
  EXPECT_THAT(Log(), HasSubstr("The online store " + File().string() + ": this run waited "));
  EXPECT_THAT(Log(), HasSubstr(" s for another program; it goes on"));
}

// Another program making a store (an empty database file beside the journal of its first
// write, its write lock held) is waited for, not judged damaged: once it lets go the run
// makes the store where it is, and nothing is set aside.
TEST_F(StoreSharingTest, AStoreAnotherProgramIsMakingIsWaitedForNotSetAside) {
  sqlite3* db = nullptr;
  Holder maker(
      [&] {
        return sqlite3_open(File().c_str(), &db) == SQLITE_OK &&
               Exec(db, "PRAGMA journal_mode = DELETE; BEGIN; CREATE TABLE t(x)");
      },
      [&] { return Exec(db, "ROLLBACK") && sqlite3_close(db) == SQLITE_OK; });
  ASSERT_TRUE(maker.Held());
  const Files making = ReadFiles(File().string());
  ASSERT_EQ(making.at(""), "");
  ASSERT_EQ(making.at("-journal").size(), 512u);
  auto store = OpenWhileHeld(maker, kProgramWaits);
  EXPECT_FALSE(store->in_memory()) << Log();
  EXPECT_TRUE(Sets().empty()) << Log();
  EXPECT_TRUE(store->SlotProfile(0)) << "made";
  EXPECT_THAT(Log(), Not(HasSubstr("damaged")));
}

// A run making a new store in an empty database file sets its WAL mode by upgrading a read
// of the file to a write, which SQLite does not wait through: another program that begins a
// write there as the run opens the file is waited for as any other holder, and the run then
// makes the store.
TEST_F(StoreSharingTest, ANewStoreAnotherProgramBeginsWritingAsTheRunOpensItIsWaitedFor) {
  WriteFiles({{"", ""}});
  sqlite3* db = nullptr;
  std::unique_ptr<Holder> program;
  std::thread letting_go;
  on_judged = [&] {
    if (program != nullptr) {
      return;
    }
    program = std::make_unique<Holder>(
        [&] {
          return sqlite3_open(File().c_str(), &db) == SQLITE_OK && Exec(db, "BEGIN IMMEDIATE");
        },
        [&] { return Exec(db, "ROLLBACK") && sqlite3_close(db) == SQLITE_OK; });
    EXPECT_TRUE(program->Held());
    letting_go = std::thread([&] {
      EXPECT_TRUE(log_->Await(kProgramWaits)) << Log();
      program->LetGo();
    });
  };
  store::SetJudgedHook(&OnJudged);
  auto store = OnlineStore::OpenFolder(folder_, kSayAtOnce);
  store::SetJudgedHook(nullptr);
  on_judged = nullptr;
  ASSERT_NE(program, nullptr) << "never judged: " << Log();
  letting_go.join();
  EXPECT_FALSE(store->in_memory()) << Log();
  EXPECT_TRUE(store->SlotProfile(0)) << "made";
  EXPECT_THAT(Log(), HasSubstr(" s for another program; it goes on"));
}

// Another program reading a store whose WAL holds a commit past a damaged frame keeps the run
// from judging it, and the run's first write would go over that commit. The run waits for the
// program: once it ends, the store is judged and set aside whole; where it never lets go, the
// run keeps its saves in memory, says why, and leaves the files as found.
TEST_F(StoreSharingTest, AWalPastItsDamageIsNotWrittenOverWhileAnotherProgramReadsIt) {
  Files found = RunLeftFiles();
  found["-wal"][32 + 24 + 100] ^= 0x5a;
  const struct Case {
    const char* name;
    bool lets_go;
  } cases[] = {{"the program ends", true}, {"the program never lets go", false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    WriteFiles(found);
    sqlite3* db = nullptr;
    Holder reader(
        [&] {
          return sqlite3_open(File().c_str(), &db) == SQLITE_OK &&
                 Exec(db, "BEGIN; SELECT count(*) FROM sqlite_master");
        },
        []() -> bool { _exit(0); });
    ASSERT_TRUE(reader.Held());
    std::unique_ptr<OnlineStore> store = c.lets_go ? OpenWhileHeld(reader, kProgramWaits)
                                                   : OnlineStore::OpenFolder(folder_, kShortWait);
    EXPECT_EQ(store->in_memory(), !c.lets_go) << Log();
    const std::vector<std::filesystem::path> sets = Sets();
    const Files kept =
        c.lets_go && sets.size() == 1 ? ReadSet(sets[0]) : ReadFiles(File().string());
    EXPECT_EQ(sets.size(), c.lets_go ? 1u : 0u) << Log();
    EXPECT_TRUE(kept.count("-wal") != 0 && kept.at("-wal") == found.at("-wal") &&
                kept.at("") == found.at(""))
        << "the database file and the WAL as found: " << Sizes(kept);
    EXPECT_THAT(store->notice(), HasSubstr("past a damaged frame"));
    if (c.lets_go) {
      const std::string log = Log();
      const size_t ended = log.find("this run waited");
      EXPECT_LT(ended, log.find("is damaged"))
          << "the wait's end said before the judging's: " << log;
    } else {
      EXPECT_THAT(store->notice(),
                  HasSubstr("another program kept it open for the 200 ms this run waited"));
      EXPECT_THAT(store->notice(), HasSubstr(kNotSaved));
    }
  }
}

// Two runs that cannot use the runs' lock (a folder in its place) meet at a damaged store:
// one sets it aside as found, one new store is made, and both save into it. Where the second
// run opened the store while the first judged it, the files it waited for are gone from the
// store's name by the time it has their lock, and it judges what is there then.
TEST_F(StoreSharingTest, TwoRunsWithoutTheRunsLockMakeOneSetAndOneStore) {
  const Files found = RunLeftFiles("DROP TABLE achievement");
  const auto prepare = [&] {
    EmptyFolder();
    WriteFiles(found);
    std::filesystem::create_directory(File().string() + ".lock");
  };
  // A run that saves `view`, once it hears a byte on `go` where that is given.
  const auto run = [this](uint32_t view, int go) {
    return [this, view, go] {
      Faults faults;
      char byte = 0;
      faults.Expect(go < 0 || read(go, &byte, 1) == 1, "no word to go");
      auto store = OnlineStore::OpenFolder(folder_, kSayAtOnce);
      faults.Expect(!store->in_memory(), "in memory: " + Log());
      const ViewRating rating{view, view};
      faults.Expect(store->WriteRatings(kLocalUserXuid, {&rating, 1}), "no save: " + Log());
      return faults.said();
    };
  };
  const auto expect_one_set_and_both_saves = [&] {
    const std::vector<std::filesystem::path> sets = Sets();
    ASSERT_EQ(sets.size(), 1u);
    const Files kept = ReadSet(sets[0]);
    EXPECT_TRUE(kept == found) << "as found: " << Sizes(kept) << " of " << Sizes(found);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".setting-aside"));
    auto store = OnlineStore::OpenFolder(folder_);
    EXPECT_EQ(store->Rating(1, kLocalUserXuid), 1);
    EXPECT_EQ(store->Rating(2, kLocalUserXuid), 2);
  };
  {
    SCOPED_TRACE("the second run opens the store while the first judges it");
    prepare();
    int judged[2];
    int go_on[2];
    int waiting[2];
    ASSERT_EQ(pipe(judged) | pipe(go_on) | pipe(waiting), 0);
    judged_said = judged[1];
    go_on_heard = go_on[0];
    const auto first_run = run(1, -1);
    Child first([&] {
      store::SetSetAsideMomentHook(&StopOnceJudged);
      return first_run();
    });
    close(judged[1]);
    char byte = 1;
    ASSERT_EQ(read(judged[0], &byte, 1), 1) << first.Answer();
    const auto second_run = run(2, -1);
    Child second([&] {
      std::thread([&] {
        if (log_->Await(kProgramWaits) && write(waiting[1], &byte, 1) != 1) {
          _exit(1);
        }
      }).detach();
      return second_run();
    });
    close(waiting[1]);
    ASSERT_EQ(read(waiting[0], &byte, 1), 1) << second.Answer();
    ASSERT_EQ(write(go_on[1], &byte, 1), 1);
    EXPECT_EQ(first.Answer(), "");
    EXPECT_EQ(second.Answer(), "");
    for (const int fd : {judged[0], go_on[0], go_on[1], waiting[0]}) {
      close(fd);
    }
    expect_one_set_and_both_saves();
  }
  for (int round = 0; round < 8; ++round) {
    SCOPED_TRACE(fmt::format("started together, round {}", round));
    prepare();
    int go[2];
    ASSERT_EQ(pipe(go), 0);
    Child first(run(1, go[0]));
    Child second(run(2, go[0]));
    ASSERT_EQ(write(go[1], "gg", 2), 2);
    EXPECT_EQ(first.Answer(), "");
    EXPECT_EQ(second.Answer(), "");
    close(go[0]);
    close(go[1]);
    expect_one_set_and_both_saves();
  }
}

// A holder that never lets go (stopped in a terminal, on a disk that hangs) is waited for
// as long as the run waits, then the run keeps its saves in memory and says why, in words,
// and leaves the store as found.
TEST_F(StoreSharingTest, AHolderThatNeverLetsGoLeavesTheRunInMemory) {
  const Files run = RunLeftFiles();
  std::unique_ptr<store::RunLock> lock;
  sqlite3* db = nullptr;
  const struct Case {
    const char* name;
    Holder::Step hold;
    const char* waiting;
    const char* said;
  } cases[] = {
      {"another run",
       [&] {
         lock = TakeRunLock(File());
         return lock != nullptr;
       },
       kRunWaits, "was held by another run of the game for 200 ms and not let go"},
      {"another program",
       [&] {
         return sqlite3_open(File().c_str(), &db) == SQLITE_OK &&
                Exec(db, "PRAGMA locking_mode = EXCLUSIVE; SELECT count(*) FROM profile");
       },
       kProgramWaits, "is locked by another program (it was waited for 200 ms)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    WriteFiles(run);
    Holder holder(c.hold, [] { return true; });
    ASSERT_TRUE(holder.Held());
    auto store = OnlineStore::OpenFolder(folder_, kShortWait);
    EXPECT_TRUE(store->in_memory());
    EXPECT_THAT(Log(), HasSubstr(c.waiting));
    for (const std::string& words :
         {File().string(), std::string(c.said), std::string(kNotSaved)}) {
      EXPECT_THAT(store->notice(), HasSubstr(words));
    }
    store.reset();
    EXPECT_TRUE(Sets().empty());
  }
  EmptyFolder();
  WriteFiles(run);
  EXPECT_TRUE(ReadFiles(File().string()) == run);
}

// A lock file this user may only read is locked for reading; one the user may not open at
// all leaves the run to judge the store under SQLite's own lock, saying so. Either way the
// store is used, and saves. As root the run is another user, whom the modes apply to.
TEST_F(StoreSharingTest, ALockFileTheRunCannotWriteLeavesTheStoreInUse) {
  UseFolderOtherUsersReach();
  const Files run = RunLeftFiles();
  const struct Case {
    const char* name;
    mode_t mode;
    const char* said;
  } cases[] = {
      {"readable", 0444, ""},
      {"neither readable nor writable", 0, "this run judges the store under SQLite's own lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    WriteFiles(run);
    const std::string lock_file = File().string() + ".lock";
    ASSERT_EQ(close(creat(lock_file.c_str(), 0644)), 0);
    ASSERT_EQ(chmod(lock_file.c_str(), c.mode), 0);
    OpenToEveryone(run);
    const std::string said = InChild([&] {
      Faults faults;
      faults.Expect(AsOrdinaryUser(), "no other user");
      auto store = OnlineStore::OpenFolder(folder_);
      faults.Expect(!store->in_memory(), "in memory: " + Log());
      faults.Expect(Log().find(c.said) != std::string::npos, "not said: " + Log());
      const ViewRating rating{kMarkerView + 1, 99};
      faults.Expect(store->WriteRatings(kLocalUserXuid, {&rating, 1}), "no save: " + Log());
      faults.Expect(store->Rating(kMarkerView, kLocalUserXuid) == kMarker, "the marker lost");
      return faults.said();
    });
    EXPECT_EQ(said, "");
  }
}

// Another program that writes all the time, its WAL begun again after every few commits:
// the store is never set aside nor kept in memory, and no commit it made is lost.
TEST_F(StoreSharingTest, AnotherProgramWritingAllTheTimeKeepsItsStore) {
  OnlineStore::OpenFolder(folder_).reset();
  const std::string file = File().string();
  // Each commit a few pages long, so that a reader that does not lock finds frames half
  // written among whole ones; written as a well-behaved client writes, waiting for the lock.
  const auto write_row = [](sqlite3* db, uint32_t n) {
    return Exec(db, fmt::format("BEGIN IMMEDIATE; CREATE TABLE IF NOT EXISTS filler(data);"
                                "INSERT INTO filler VALUES(randomblob(9000));"
                                "INSERT INTO leaderboard VALUES({}, 2533276188540929, {}, {});"
                                "COMMIT;",
                                1000 + n, n, n));
  };
  const struct Case {
    const char* name;
    Writer::Write write;
  } cases[] = {
      {"on one connection",
       [file, write_row](uint32_t n) {
         static sqlite3* db = nullptr;
         if (db == nullptr && (sqlite3_open(file.c_str(), &db) != SQLITE_OK ||
                               !Exec(db, "PRAGMA wal_autocheckpoint = 2"))) {
           return false;
         }
         sqlite3_busy_timeout(db, 5000);
         return write_row(db, n);
       }},
      {"a connection for each commit",
       [file, write_row](uint32_t n) {
         sqlite3* db = nullptr;
         sqlite3_open(file.c_str(), &db);
         sqlite3_busy_timeout(db, 5000);
         const bool wrote = Exec(db, "PRAGMA wal_autocheckpoint = 2") && write_row(db, n);
         sqlite3_close(db);
         return wrote;
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    Writer writer(c.write);
    ASSERT_TRUE(writer.Await(5));
    for (int start = 0; start < 40; ++start) {
      auto store = OnlineStore::OpenFolder(folder_);
      EXPECT_FALSE(store->in_memory()) << Log();
      ASSERT_TRUE(Sets().empty()) << Log();
      ASSERT_TRUE(writer.Await(2));
    }
    const uint32_t acknowledged = writer.Stop();
    auto store = OnlineStore::OpenFolder(folder_);
    for (uint32_t n = 0; n < acknowledged; ++n) {
      ASSERT_EQ(store->Rating(1000 + n, kLocalUserXuid), n) << n;
    }
    store.reset();
    Sql("DELETE FROM leaderboard; DROP TABLE filler;");
  }
}

// A second run on the folder finds the store open in the first, uses it without judging it
// and saves beside it.
TEST_F(StoreSharingTest, TwoRunsOnOneFolderSaveBesideEachOther) {
  OnlineStore::OpenFolder(folder_).reset();
  const std::filesystem::path folder = folder_;
  Writer first_run([folder](uint32_t n) {
    static std::unique_ptr<OnlineStore> store = OnlineStore::OpenFolder(folder);
    usleep(1000);  // a game writes now and then, leaving the store to the other run between
    const ViewRating rating{100 + n, n};
    return store->WriteRatings(kLocalUserXuid, {&rating, 1});
  });
  ASSERT_TRUE(first_run.Await(3));
  for (uint32_t start = 0; start < 10; ++start) {
    log_->Clear();
    auto store = OnlineStore::OpenFolder(folder_);
    ASSERT_FALSE(store->in_memory()) << Log();
    EXPECT_THAT(Log(), HasSubstr("is open in another run of the game"));
    EXPECT_THAT(Log(), Not(HasSubstr("[error]")));
    const ViewRating rating{start, 50 + start};
    EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
    ASSERT_TRUE(first_run.Await(2));
  }
  const uint32_t acknowledged = first_run.Stop();
  EXPECT_TRUE(Sets().empty());
  auto store = OnlineStore::OpenFolder(folder_);
  for (uint32_t n = 0; n < acknowledged; ++n) {
    ASSERT_EQ(store->Rating(100 + n, kLocalUserXuid), n) << n;
  }
  for (uint32_t start = 0; start < 10; ++start) {
    EXPECT_EQ(store->Rating(start, kLocalUserXuid), 50 + start) << start;
  }
}

}  // namespace
}  // namespace kiln::online
