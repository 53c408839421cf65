// What the store's start-up check leaves as it is and says: judging that changes nothing,
// I/O that fails, a full disk, another program or run on the store, links, the leftovers of
// earlier checks and a store file the run cannot write.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sched.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <functional>
#include <set>
#include <stdexcept>

#include "failing_vfs.h"
#include "kiln/online/online_store.h"
#include "kiln/online/store/judging.h"
#include "other_processes.h"
#include "store_fixture.h"

namespace kiln::online {
namespace {

using fixture::AsOrdinaryUser;
using fixture::Exec;
using fixture::FailingVfs;
using fixture::Faults;
using fixture::Files;
using fixture::InChild;
using fixture::kMarker;
using fixture::kMarkerView;
using fixture::kNotSaved;
using fixture::Noise;
using fixture::Sizes;
using fixture::StoreFileTest;
using fixture::With;
using fixture::Writer;
using store::FileState;
using store::Verdict;
using ::testing::HasSubstr;
using ::testing::Not;

// The judging of the store's files at `file`, as a run judges them.
Verdict Judge(const std::filesystem::path& file) {
  store::StartWait wait({}, "", "", "");
  return store::JudgeStore(file, wait).verdict;
}

// The names in `folder`.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// The judging reads the files in place and leaves every one of them as it was, adding none.
TEST_F(StoreFileTest, JudgingLeavesTheFilesAsFound) {
  const Files run = RunLeftFiles();
  Files no_shm = run;
  no_shm.erase("-shm");
  Files damaged = run;
  damaged["-wal"][32 + 24 + 100] ^= 0x5a;
  const struct Case {
    const char* name;
    Files found;
    FileState state;
  } cases[] = {
      {"as a run leaves them", run, FileState::kReady},
      {"without the -shm", no_shm, FileState::kReady},
      {"a database file of noise beside a WAL that holds every page", With(run, "", Noise(4096)),
       FileState::kReady},
      {"a damaged frame before the commits", damaged, FileState::kDamaged},
      {"an empty database file beside its WAL", With(run, "", ""), FileState::kDamaged},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    WriteFiles(c.found);
    const std::set<std::string> names = Names(folder_);
    {
      const Verdict verdict = Judge(File());
      EXPECT_EQ(verdict.state, c.state) << verdict.detail;
    }
    EXPECT_EQ(Names(folder_), names);
    const Files after = ReadFiles(File().string());
    EXPECT_TRUE(after == c.found) << Sizes(after) << " of " << Sizes(c.found);
  }
  EmptyFolder();
  Sql("PRAGMA journal_mode = WAL; CREATE TABLE t(x);");  // closed: the database file alone
  ASSERT_EQ(Names(folder_), std::set<std::string>{kStoreFileName});
  const std::string alone = ReadFiles(File().string()).at("");
  EXPECT_EQ(Judge(File()).state, FileState::kDamaged) << "its tables are not the store's";
  EXPECT_EQ(Names(folder_), std::set<std::string>{kStoreFileName});
  EXPECT_EQ(ReadFiles(File().string()).at(""), alone);
}

// A long WAL is read in runs of frames, each begun from the checksum stored in the frame
// before it: a damaged frame where one run meets the next is found as anywhere else, and
// a torn last frame is no damage.
TEST_F(StoreFileTest, ALongWalIsJudgedFrameByFrame) {
  const Files found = LongWalFiles();
  constexpr size_t kFrameSize = 24 + 4096;
  const size_t frames = (found.at("-wal").size() - 32) / kFrameSize;
  const auto damaged_at = [&found](size_t frame) {
    Files files = found;
    files["-wal"][32 + frame * kFrameSize + 24 + 100] ^= 0x5a;
    return files;
  };
  for (size_t frame : {frames / 2 - 1, frames / 2, frames / 2 + 1, frames / 3, frames / 4}) {
    SCOPED_TRACE(frame);
    EmptyFolder();
    WriteFiles(damaged_at(frame));
    const Verdict verdict = Judge(File());
    EXPECT_EQ(verdict.state, FileState::kDamaged);
    EXPECT_THAT(verdict.detail, HasSubstr("past a damaged frame"));
  }
  for (const Files& whole : {found, damaged_at(frames - 1)}) {
    EmptyFolder();
    WriteFiles(whole);
    const Verdict verdict = Judge(File());
    EXPECT_EQ(verdict.state, FileState::kReady) << verdict.detail;
  }
}

// An error while judging is no damage: the store is used as it is, or, where SQLite cannot
// use it either, left as found while the run keeps its saves in memory and says so.
TEST_F(StoreFileTest, AHealthyStoreWhoseJudgingFailsIsNotSetAside) {
  const Files run = RunLeftFiles();
  const struct Case {
    const char* name;
    FailingVfs::Call call;
    int count;
    int code;
    bool used;
  } cases[] = {
      {"a read fails", FailingVfs::Call::kRead, 1, SQLITE_IOERR_READ, true},
      {"the lock fails", FailingVfs::Call::kLock, 1, SQLITE_IOERR_LOCK, true},
      {"no -shm can be mapped", FailingVfs::Call::kShmMap, 1000, SQLITE_IOERR_SHMMAP, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    WriteFiles(run);
    FailingVfs vfs;  // the store's files go through it as long as they are open
    vfs.FailNext(c.call, c.count, c.code);
    std::unique_ptr<OnlineStore> store = OnlineStore::OpenFolder(folder_);
    EXPECT_GT(vfs.failed(), 0);
    EXPECT_TRUE(Sets().empty());
    EXPECT_THAT(Log(), HasSubstr("disk I/O error"));
    EXPECT_EQ(store->in_memory(), !c.used);
    if (c.used) {
      EXPECT_THAT(Log(), HasSubstr("was not checked at start"));
      EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
      EXPECT_EQ(store->notice(), "");
    } else {
      EXPECT_THAT(store->notice(), HasSubstr(File().string()));
      EXPECT_THAT(store->notice(), HasSubstr(kNotSaved));
      store.reset();
      const Files after = ReadFiles(File().string());
      EXPECT_EQ(after.at(""), run.at(""));
      EXPECT_EQ(after.at("-wal"), run.at("-wal"));
    }
  }
}

// Too little memory or no thread to spare while judging is no damage either: the store is
// used as it is, saying why it was not checked, and the run goes on. As root the run is
// another user, whom a limit on threads applies to.
TEST_F(StoreFileTest, AJudgingShortOfMemoryOrThreadsUsesTheStoreAsItIs) {
  UseFolderOtherUsersReach();
  const Files found = LongWalFiles();
  cpu_set_t cores;
  ASSERT_EQ(sched_getaffinity(0, sizeof(cores), &cores), 0);
  const struct Case {
    const char* name;
    std::function<bool()> limit;
    const char* why;
  } cases[] = {
      {"SQLite's heap holds less than the database",
       [] { return sqlite3_hard_heap_limit64(8 << 20) >= 0; }, "too little memory for a copy"},
      {"no thread may start",
       [] {
         const rlimit none{0, 0};
         return AsOrdinaryUser() && setrlimit(RLIMIT_NPROC, &none) == 0;
       },
       "no thread could be started to read its WAL"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    if (CPU_COUNT(&cores) < 2 && std::string(c.name) == "no thread may start") {
      continue;  // one core: the WAL is read on the run's own thread alone
    }
    EmptyFolder();
    WriteFiles(found);
    OpenToEveryone(found);
    const std::string said = InChild([&] {
      Faults faults;
      faults.Expect(c.limit(), "no limit");
      auto store = OnlineStore::OpenFolder(folder_);
      faults.Expect(!store->in_memory(), "in memory: " + Log());
      faults.Expect(Sets().empty(), "set aside");
      faults.Expect(
          Log().find(std::string("was not checked at start (") + c.why) != std::string::npos,
          "not said: " + Log());
      faults.Expect(store->Rating(kMarkerView, kLocalUserXuid) == kMarker, "the marker lost");
      return faults.said();
    });
    EXPECT_EQ(said, "");
  }
}

// Another SQLite program that switched the store to a rollback journal and was killed in a
// statement whose changes had spilled into the database file leaves it with a hot journal,
// which SQLite reads as the store before that transaction. The store is left for SQLite to
// roll the journal back rather than judged alone, and nothing saved is lost.
TEST_F(StoreFileTest, AHotRollbackJournalIsRolledBackNotLost) {
  WriteFiles(RunLeftFiles());
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t program = fork();
  if (program == 0) {
    close(acks[0]);
    sqlite3* db = nullptr;
    if (sqlite3_open(File().c_str(), &db) != SQLITE_OK ||
        !Exec(db, "PRAGMA journal_mode = DELETE; PRAGMA cache_size = 1")) {
      _exit(1);
    }
    // Says, some rows into the statement, that it is under way, and stops there.
    const auto stall = [](sqlite3_context* context, int, sqlite3_value** values) {
      static int rows = 0;
      if (++rows == 50) {
        const int* said = static_cast<int*>(sqlite3_user_data(context));
        if (write(*said, "!", 1) == 1) {
          pause();
        }
      }
      sqlite3_result_value(context, values[0]);
    };
    sqlite3_create_function(db, "stall", 1, SQLITE_UTF8, &acks[1], stall, nullptr, nullptr);
    // A table of a few hundred pages, then a transaction that grows every row of it.
    Exec(db,
         "CREATE TABLE filler(data);"
         "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n LIMIT 300)"
         "INSERT INTO filler SELECT randomblob(1000) FROM n;"
         "BEGIN; DELETE FROM leaderboard; UPDATE filler SET data = stall(randomblob(3000))");
    _exit(1);
  }
  close(acks[1]);
  char ack = 0;
  ASSERT_EQ(read(acks[0], &ack, 1), 1);
  kill(program, SIGKILL);
  waitpid(program, nullptr, 0);
  close(acks[0]);
  const Files found = ReadFiles(File().string());
  ASSERT_EQ(found.count("-wal"), 0u);
  ASSERT_GT(found.count("-journal"), 0u);
  {
    const std::filesystem::path alone = folder_ / "alone";
    std::filesystem::create_directories(alone);
    WriteFiles((alone / kStoreFileName).string(), {{"", found.at("")}});
    ASSERT_EQ(Judge(alone / kStoreFileName).state, FileState::kDamaged)
        << "the database file alone is not the store";
    std::filesystem::remove_all(alone);
  }
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory()) << Log();
  EXPECT_TRUE(Sets().empty()) << Log();
  EXPECT_THAT(Log(), HasSubstr("was not checked at start (it has a rollback journal"));
  EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
}

// The judging needs no room on the disk: on a disk with none left the store is still used,
// and a few KiB, as many as any SQLite program needs to commit there, keep the run's
// settings and scores. A new store that cannot be made says why, in the system's words.
TEST_F(StoreFileTest, AStoreOnAFullDiskIsUsed) {
  const Files run = RunLeftFiles();
  const size_t largest =
      std::max({run.at("").size(), run.at("-wal").size(), run.at("-shm").size()});
  const struct Case {
    const char* name;
    bool made;    // the store's files are there
    rlim_t room;  // the largest size a file may grow to
    bool saves;   // writes are kept
  } cases[] = {
      {"no room left: no file grows past the -shm's size", true, run.at("-shm").size(), false},
      {"a few KiB left", true, largest + 32 * 1024, true},
      {"no room for a new store", false, 1, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    if (c.made) {
      WriteFiles(run);
    }
    const std::string said = InChild([&] {
      Faults faults;
      signal(SIGXFSZ, SIG_IGN);  // a write past the limit fails with EFBIG instead
      const rlimit limit{c.room, c.room};
      faults.Expect(setrlimit(RLIMIT_FSIZE, &limit) == 0, "no limit");
      auto store = OnlineStore::OpenFolder(folder_);
      faults.Expect(Sets().empty(), "set aside");
      if (!c.made) {
        faults.Expect(store->in_memory(), "a store on disk");
        faults.Expect(store->notice().find("File too large") != std::string::npos &&
                          store->notice().find(kNotSaved) != std::string::npos,
                      "notice: " + store->notice());
        return faults.said();
      }
      faults.Expect(!store->in_memory(), "in memory: " + Log());
      faults.Expect(store->Rating(kMarkerView, kLocalUserXuid) == kMarker, "the marker lost");
      const TitleSettingValue controls{1, {1, 2, 3}};
      const ViewRating score{kMarkerView + 1, 4242};
      const bool wrote = store->WriteTitleSettings(kLocalUserXuid, {&controls, 1}) &&
                         store->WriteRatings(kLocalUserXuid, {&score, 1});
      faults.Expect(wrote == c.saves, fmt::format("wrote: {}; {}", wrote, Log()));
      store.reset();
      store = OnlineStore::OpenFolder(folder_);
      faults.Expect(store->Rating(kMarkerView + 1, kLocalUserXuid) ==
                        (c.saves ? std::optional<int64_t>(4242) : std::nullopt),
                    "the score after a new start");
      return faults.said();
    });
    EXPECT_EQ(said, "");
  }
}

// A linked online.db is judged with the WAL and -shm beside the file it leads to, and set
// aside there; the link stays and leads to the new store.
TEST_F(StoreFileTest, ALinkedStoreIsJudgedWhereItsFilesAre) {
  const Files run = RunLeftFiles();
  const std::filesystem::path target = folder_ / "elsewhere" / "kept.db";
  const struct Case {
    const char* name;
    Files found;
    bool damaged;
  } cases[] = {
      {"an empty target beside a WAL that holds every page", With(run, "", ""), true},
      {"a store", run, false},
      {"a target of noise beside a WAL that holds every page", With(run, "", Noise(4096)), false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    std::filesystem::create_directories(target.parent_path());
    WriteFiles(target.string(), c.found);
    std::filesystem::create_symlink(std::filesystem::path("elsewhere") / "kept.db", File());
    auto store = OnlineStore::OpenFolder(folder_);
    EXPECT_FALSE(store->in_memory()) << Log();
    EXPECT_TRUE(std::filesystem::is_symlink(File()));
    EXPECT_TRUE(Sets().empty()) << "nothing moved beside the link";
    const std::vector<std::filesystem::path> sets = Sets(target);
    if (!c.damaged) {
      EXPECT_TRUE(sets.empty());
      EXPECT_EQ(Log(), "");
      EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
      continue;
    }
    ASSERT_EQ(sets.size(), 1u);
    EXPECT_TRUE(ReadSet(sets[0], target.filename()) == c.found) << "as found";
    EXPECT_THAT(store->notice(), HasSubstr(sets[0].string()));
    EXPECT_THAT(store->notice(), HasSubstr("reached through the link " + File().string()));
    EXPECT_FALSE(store->Rating(kMarkerView, kLocalUserXuid)) << "a new store";
    const ViewRating rating{kMarkerView, 12};
    EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
    store.reset();
    EXPECT_GT(std::filesystem::file_size(target), 0u) << "the link leads to the new store";
  }
}

TEST_F(StoreFileTest, WhatAnEarlierCheckLeftIsRemoved) {
  OnlineStore::OpenFolder(folder_).reset();
  for (const char* name :
       {"online.db.check-Ab12Cd", "online.db.check-Ab12Cde", "online.db.checks"}) {
    std::filesystem::create_directories(folder_ / name);
    WriteFiles((folder_ / name / "online.db").string(), {{"", "a copy"}});
  }
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(std::filesystem::exists(folder_ / "online.db.check-Ab12Cd"));
  EXPECT_TRUE(std::filesystem::exists(folder_ / "online.db.check-Ab12Cde")) << "not a check's";
  EXPECT_TRUE(std::filesystem::exists(folder_ / "online.db.checks")) << "not a check's";
  EXPECT_FALSE(store->in_memory());
}

// A store file the run may not write is said at start, in the log and the window, and left
// as it is; as root the run is another user, whom the file's mode applies to.
TEST_F(StoreFileTest, AStoreFileTheRunCannotWriteIsSaidAtStart) {
  UseFolderOtherUsersReach();
  const Files run = RunLeftFiles();
  WriteFiles(run);
  OpenToEveryone(run);
  ASSERT_EQ(chmod(File().c_str(), 0444), 0);
  const std::string said = InChild([&] {
    Faults faults;
    faults.Expect(AsOrdinaryUser(), "no other user");
    auto store = OnlineStore::OpenFolder(folder_);
    faults.Expect(store->in_memory(), "on disk");
    for (const std::string& words : {File().string(), std::string("cannot be written"),
                                     std::string("Permission denied"), std::string(kNotSaved)}) {
      faults.Expect(store->notice().find(words) != std::string::npos &&
                        Log().find(words) != std::string::npos,
                    "not said: " + words);
    }
    return faults.said();
  });
  EXPECT_EQ(said, "");
  EXPECT_TRUE(Sets().empty());
  EXPECT_TRUE(ReadFiles(File().string()) == run);
}

// A child's body that throws ends the child, which answers what it threw: the rest of the
// test program never runs in it, as another user by then.
TEST(StoreChildTest, ABodyThatThrowsEndsTheChild) {
  const std::string said = InChild([]() -> std::string { throw std::runtime_error("no room"); });
  EXPECT_THAT(said, HasSubstr("threw: no room"));
}

}  // namespace
}  // namespace kiln::online
