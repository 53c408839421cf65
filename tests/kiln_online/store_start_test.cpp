// What the store's start-up check leaves as it is and says: judging that changes nothing,
// I/O that fails, a full disk, another program or run on the store, links, the leftovers of
// earlier checks and a store file the run cannot write.
#include <fmt/format.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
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

#include "failing_vfs.h"
#include "kiln/online/online_store.h"
#include "kiln/online/store_check.h"
#include "store_fixture.h"

namespace kiln::online {
namespace {

using fixture::FailingVfs;
using fixture::Files;
using fixture::InChild;
using fixture::kMarker;
using fixture::kMarkerView;
using fixture::Noise;
using fixture::Sizes;
using fixture::StoreFileTest;
using fixture::With;
using ::testing::HasSubstr;
using ::testing::Not;

constexpr const char* kNotSaved = "will not be saved";

// The names in `folder`.
std::set<std::string> Names(const std::filesystem::path& folder) {
  std::set<std::string> names;
  for (const auto& entry : std::filesystem::directory_iterator(folder)) {
    names.insert(entry.path().filename().string());
  }
  return names;
}

// Collects what went wrong in a child process, to answer it.
class Faults {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) {
      said_ += what + "; ";
    }
  }
  const std::string& said() const { return said_; }

 private:
  std::string said_;
};

// A process that writes to the store over and over until it is killed, acknowledging each
// commit with a byte on a pipe.
class Writer {
 public:
  using Write = std::function<bool(uint32_t n)>;  // false: the write failed

  explicit Writer(const Write& write) {
    int acks[2];
    if (pipe(acks) != 0) {
      return;
    }
    pid_ = fork();
    if (pid_ == 0) {
      close(acks[0]);
      for (uint32_t n = 0;; ++n) {
        const char ack = 1;
        if (!write(n) || ::write(acks[1], &ack, 1) != 1) {
          _exit(1);
        }
      }
    }
    close(acks[1]);
    acks_ = acks[0];
  }
  ~Writer() { Stop(); }

  // Waits for `count` more commits; false if the writer ended first.
  bool Await(uint32_t count) {
    char ack = 0;
    for (uint32_t i = 0; i < count; ++i) {
      if (read(acks_, &ack, 1) != 1) {
        return false;
      }
      ++acknowledged_;
    }
    return true;
  }
  // Kills the writer; the number of commits it acknowledged.
  uint32_t Stop() {
    if (pid_ > 0) {
      kill(pid_, SIGKILL);
      waitpid(pid_, nullptr, 0);
      pid_ = -1;
      for (char ack = 0; read(acks_, &ack, 1) == 1;) {
        ++acknowledged_;
      }
      close(acks_);
    }
    return acknowledged_;
  }

 private:
  pid_t pid_ = -1;
  int acks_ = -1;
  uint32_t acknowledged_ = 0;
};

// Runs SQL on a connection of a program that is not the game; false when it fails.
bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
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
      const Verdict verdict = JudgeStore(File());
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
  EXPECT_EQ(JudgeStore(File()).state, FileState::kDamaged) << "its tables are not the store's";
  EXPECT_EQ(Names(folder_), std::set<std::string>{kStoreFileName});
  EXPECT_EQ(ReadFiles(File().string()).at(""), alone);
}

// A long WAL is read in runs of frames, each begun from the checksum stored in the frame
// before it: a damaged frame where one run meets the next is found as anywhere else, and
// a torn last frame is no damage.
TEST_F(StoreFileTest, ALongWalIsJudgedFrameByFrame) {
  OnlineStore::OpenFolder(folder_).reset();
  sqlite3* writer = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &writer), SQLITE_OK);
  ASSERT_TRUE(Exec(writer, "PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = OFF"));
  // Commits of a few pages each, enough of them that the frames are checked in runs.
  ASSERT_TRUE(Exec(writer, "CREATE TABLE filler(data)"));
  for (int n = 0; std::filesystem::file_size(File().string() + "-wal") < (17u << 20); ++n) {
    ASSERT_TRUE(Exec(writer, "INSERT INTO filler VALUES(randomblob(12000))"));
  }
  const Files found = ReadFiles(File().string());  // before a close would checkpoint it
  sqlite3_close(writer);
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
    const Verdict verdict = JudgeStore(File());
    EXPECT_EQ(verdict.state, FileState::kDamaged);
    EXPECT_THAT(verdict.detail, HasSubstr("past a damaged frame"));
  }
  for (const Files& whole : {found, damaged_at(frames - 1)}) {
    EmptyFolder();
    WriteFiles(whole);
    const Verdict verdict = JudgeStore(File());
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
    EXPECT_TRUE(SetAsideFiles().empty());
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
      faults.Expect(SetAsideFiles().empty(), "set aside");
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

// Another program that writes all the time, its WAL begun again after every few commits:
// the store is never set aside nor kept in memory, and no commit it made is lost.
TEST_F(StoreFileTest, AnotherProgramWritingAllTheTimeKeepsItsStore) {
  OnlineStore::OpenFolder(folder_).reset();
  const std::string file = File().string();
  // Each commit a few pages long, so that a reader that does not lock finds frames half
  // written among whole ones.
  const auto write_row = [](sqlite3* db, uint32_t n) {
    return Exec(db, fmt::format("BEGIN; CREATE TABLE IF NOT EXISTS filler(data);"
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
      ASSERT_TRUE(SetAsideFiles().empty()) << Log();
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
TEST_F(StoreFileTest, TwoRunsOnOneFolderSaveBesideEachOther) {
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
    log_.str("");
    auto store = OnlineStore::OpenFolder(folder_);
    ASSERT_FALSE(store->in_memory()) << Log();
    EXPECT_THAT(Log(), HasSubstr("is open in another run of the game"));
    EXPECT_THAT(Log(), Not(HasSubstr("[error]")));
    const ViewRating rating{start, 50 + start};
    EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
    ASSERT_TRUE(first_run.Await(2));
  }
  const uint32_t acknowledged = first_run.Stop();
  EXPECT_TRUE(SetAsideFiles().empty());
  auto store = OnlineStore::OpenFolder(folder_);
  for (uint32_t n = 0; n < acknowledged; ++n) {
    ASSERT_EQ(store->Rating(100 + n, kLocalUserXuid), n) << n;
  }
  for (uint32_t start = 0; start < 10; ++start) {
    EXPECT_EQ(store->Rating(start, kLocalUserXuid), 50 + start) << start;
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
    EXPECT_TRUE(SetAsideFiles().empty()) << "nothing moved beside the link";
    const std::vector<std::filesystem::path> aside = SetAsideFiles(target);
    if (!c.damaged) {
      EXPECT_TRUE(aside.empty());
      EXPECT_EQ(Log(), "");
      EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
      continue;
    }
    ASSERT_EQ(aside.size(), 3u);
    EXPECT_TRUE(ReadFiles(aside[0].string()) == c.found) << "as found";
    for (const std::filesystem::path& file : aside) {
      EXPECT_THAT(store->notice(), HasSubstr(file.string()));
    }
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
  const Files run = RunLeftFiles();
  WriteFiles(run);
  ASSERT_EQ(chmod(File().c_str(), 0444), 0);
  ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
  const std::string said = InChild([&] {
    Faults faults;
    if (geteuid() == 0) {
      faults.Expect(setgid(65534) == 0 && setuid(65534) == 0, "no other user");
    }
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
  EXPECT_TRUE(SetAsideFiles().empty());
  EXPECT_TRUE(ReadFiles(File().string()) == run);
}

}  // namespace
}  // namespace kiln::online
