// The store's file: made on first run, kept across runs and a killed writer, and what
// happens to a file that is damaged, newer, half-made, locked or holds bad rows.
#include <fcntl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <linux/fs.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/ioctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstring>
#include <filesystem>
#include <functional>
#include <iterator>

#include "kiln/online/online_store.h"
#include "kiln/online/store/set_aside.h"
#include "store_fixture.h"

namespace kiln::online {
namespace {

using fixture::Files;
using fixture::InChild;
using fixture::kMarker;
using fixture::kMarkerView;
using fixture::Noise;
using fixture::Sizes;
using fixture::StoreFileTest;
using fixture::With;
using ::testing::HasSubstr;

// Makes a file immutable, so that not even root can rename it, while this lives; not set
// where the file system or the user may not.
class Pinned {
 public:
  // The ioctls need an open descriptor but no write access. If the open fails, fd_ is -1 and
  // Change is not tried, so set() answers false and the caller decides what to do.
  explicit Pinned(const std::filesystem::path& file) : fd_(open(file.c_str(), O_RDONLY)) {
    set_ = fd_ >= 0 && Change(FS_IMMUTABLE_FL, 0);
  }
  // The flag has to come off before the descriptor is closed, since an immutable file cannot be
  // unlinked and would block the remove_all of the next SetUp.
  ~Pinned() {
    if (set_) {
      Change(0, FS_IMMUTABLE_FL);
    }
    if (fd_ >= 0) {
      close(fd_);
    }
  }
  Pinned(const Pinned&) = delete;
  Pinned& operator=(const Pinned&) = delete;
  bool set() const { return set_; }

 private:
  // Reads the flags before writing them back, because the ioctl sets the whole word and the file's
  // other attributes must survive. If either ioctl fails, the answer is false.
  bool Change(int add, int remove) const {
    int flags = 0;
    if (ioctl(fd_, FS_IOC_GETFLAGS, &flags) != 0) {
      return false;
    }
    flags = (flags | add) & ~remove;
    return ioctl(fd_, FS_IOC_SETFLAGS, &flags) == 0;
  }

  int fd_;
  bool set_ = false;
};

// The moment of a set-aside at which a run in a child is killed (SetSetAsideMomentHook).
int kill_at = -1;

// _exit runs no destructors or exit handlers, so the files stay as they are at that moment. With
// status 0 and nothing written to the pipe, InChild returns an empty string, which is how the
// caller knows the kill happened.
void KillAt(int moment) {
  if (moment == kill_at) {
    _exit(0);
  }
}

TEST_F(StoreFileTest, FirstRunMakesAWalFileThatLaterRunsKeep) {
  auto store = OnlineStore::OpenFolder(folder_ / "made" / "here");
  EXPECT_FALSE(store->in_memory());
  EXPECT_TRUE(std::filesystem::exists(folder_ / "made" / "here" / kStoreFileName));
  ASSERT_TRUE(store->CreateProfile("SECOND"));
  store.reset();

  store = OnlineStore::OpenFolder(folder_ / "made" / "here");
  EXPECT_EQ(store->Profiles().size(), 2u);
  EXPECT_EQ(Log(), "") << "nothing to report";
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open((folder_ / "made" / "here" / kStoreFileName).c_str(), &db), SQLITE_OK);
  sqlite3_stmt* statement = nullptr;
  sqlite3_prepare_v2(db, "PRAGMA journal_mode", -1, &statement, nullptr);
  ASSERT_EQ(sqlite3_step(statement), SQLITE_ROW);
  EXPECT_STREQ(reinterpret_cast<const char*>(sqlite3_column_text(statement, 0)), "wal");
  sqlite3_finalize(statement);
  sqlite3_close(db);
}

// The second file is a sound SQLite database that lacks the store's tables, so it passes as a
// database and has to be caught by its schema.
TEST_F(StoreFileTest, DamagedFilesAreSetAsideForAFreshStore) {
  struct Case {
    const char* name;
    std::function<void()> make;
    const char* fault;
  } cases[] = {
      {"garbage", [this] { WriteBytes(std::string(4096, 'x')); }, "not a database"},
      {"foreign", [this] { Sql("CREATE TABLE notes(text); PRAGMA user_version = 1;"); },
       "the table profile is missing"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EmptyFolder();
    c.make();
    auto store = OnlineStore::OpenFolder(folder_);
    EXPECT_FALSE(store->in_memory());
    ASSERT_EQ(Sets().size(), 1u);
    const std::string aside = Sets()[0].string();
    EXPECT_THAT(Log(), HasSubstr(c.fault));
    EXPECT_THAT(Log(), HasSubstr(File().string()));
    EXPECT_THAT(Log(), HasSubstr(aside));
    EXPECT_THAT(store->notice(), HasSubstr(aside));
    EXPECT_TRUE(store->SlotProfile(0)) << "a fresh store";
  }
}

// Whatever the damage, the files leave their names only by one rename each, into one set,
// with the bytes they were found with.
TEST_F(StoreFileTest, ADamagedStoreIsSetAsideWholeAsFound) {
  // The three files are the database, its -wal and its -shm. The assertion guards the cases: had
  // the last connection closed first, SQLite would have removed the other two and there would be
  // no WAL to damage.
  const Files run = RunLeftFiles();
  ASSERT_EQ(run.size(), 3u);
  const auto with = [&run](const std::function<void(Files&)>& change) {
    Files files = run;
    change(files);
    return files;
  };
  // A WAL begins with a 32-byte header. Without a valid one SQLite takes the WAL as empty and
  // would silently drop its commits.
  const auto damage_wal_header = [](Files& files) { files["-wal"].replace(0, 32, 32, 'x'); };
  const struct Case {
    const char* name;
    Files found;
    const char* fault;
  } cases[] = {
      {"an empty database file beside its WAL", with([](Files& f) { f[""].clear(); }),
       "the database file is empty while its WAL holds"},
      {"a database file of noise beside a WAL with a damaged header", with([&](Files& f) {
         f[""] = Noise(4096);
         damage_wal_header(f);
       }),
       "the header of its WAL is damaged"},
      {"a WAL without its database file", with([](Files& f) { f.erase(""); }),
       "the database file is missing while its WAL holds"},
      {"a WAL with a damaged header beside its database file", with(damage_wal_header),
       "the header of its WAL is damaged"},
      {"a WAL with a damaged frame before its commits",
       with([](Files& f) { f["-wal"][32 + 24 + 100] ^= 0x5a; }), "past a damaged frame"},
      {"a rollback journal beside an empty database file", with([](Files& f) {
         f[""].clear();
         f["-journal"] = Noise(512);
       }),
       "the database file is empty while its WAL holds"},
      {"a rollback journal without its database file",
       {{"-journal", Noise(512)}},
       "the database file is missing while its rollback journal holds 512 bytes"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = OpenFound(c.found);
    const std::vector<std::filesystem::path> sets = Sets();
    ASSERT_EQ(sets.size(), 1u) << Log();
    const Files kept = ReadSet(sets[0]);
    EXPECT_TRUE(kept == c.found) << "as found, byte for byte: " << Sizes(kept) << " kept of "
                                 << Sizes(c.found);
    EXPECT_THAT(Log(), HasSubstr(c.fault));
    EXPECT_THAT(Log(), HasSubstr(File().string()));
    EXPECT_THAT(Log(), HasSubstr(sets[0].string()));
    EXPECT_THAT(store->notice(), HasSubstr(sets[0].string()));

    EXPECT_TRUE(store->SlotProfile(0)) << "a new store";
    // RunLeftFiles rated this view, so no rating here shows that the new store took nothing over
    // from the old.
    EXPECT_FALSE(store->Rating(kMarkerView, kLocalUserXuid));
    const ViewRating rating{kMarkerView, 12};
    EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
    EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), 12);
    // Closing the last connection makes SQLite remove the new store's -wal and -shm, which would
    // otherwise be counted too. The set is a folder and counts as one entry.
    store.reset();
    EXPECT_EQ(std::distance(std::filesystem::directory_iterator(folder_), {}), 3)
        << "the set, the new store and the runs' lock, nothing of the check";
  }
}

// A run killed at any moment of a set-aside leaves the store whole: the next run finds it as
// found, or split between its name and the set being filled, which it ends before it judges
// anything; putting the set back as the README says gives back every file as found, and so
// every commit the store held, those past a damaged frame of its WAL too.
TEST_F(StoreFileTest, ASetAsideCutShortAnywhereEndsInOneWholeSet) {
  Files found = RunLeftFiles();
  // Byte 156 lies past the 32-byte WAL header and the 24-byte header of the first frame, at byte
  // 100 of its page. XOR with a non-zero value always changes it, so the frame's checksum fails
  // and SQLite would stop reading there, losing the commits that follow.
  found["-wal"][32 + 24 + 100] ^= 0x5a;
  found["-journal"] = std::string(512, '\0');  // one SQLite ignores beside the database file
  // The index is the number the child is killed at, so these names have to stay in the order in
  // which the moments are reported.
  const char* const moments[] = {"judged, nothing moved yet",
                                 "the set's folder made",
                                 "the WAL moved",
                                 "the journal moved",
                                 "the -shm moved",
                                 "the database file moved",
                                 "the set named"};
  for (int moment = 0; moment < static_cast<int>(std::size(moments)); ++moment) {
    SCOPED_TRACE(moments[moment]);
    EmptyFolder();
    WriteFiles(found);
    // The fork gives the child its own copies of kill_at and the hook, so the parent opens the
    // store unhooked afterwards. If a moment is never reached, "not killed" comes back and fails
    // the test.
    EXPECT_EQ(InChild([this, moment] {
                kill_at = moment;
                store::SetSetAsideMomentHook(&KillAt);
                OnlineStore::OpenFolder(folder_);
                return "not killed";
              }),
              "");
    auto store = OnlineStore::OpenFolder(folder_);
    EXPECT_FALSE(store->in_memory()) << Log();
    EXPECT_TRUE(store->SlotProfile(0)) << "a new store";
    // True for moments 1 to 5. At 0 nothing had moved, so the next run sets the store aside from
    // the start; at 6 the set already had its name, so there was no move left to end.
    const bool cut_short = moment > 0 && moment + 1 < static_cast<int>(std::size(moments));
    EXPECT_EQ(Log().find("this run ended the move") != std::string::npos, cut_short) << Log();
    store.reset();
    const std::vector<std::filesystem::path> sets = Sets();
    ASSERT_EQ(sets.size(), 1u) << Log();
    const Files kept = ReadSet(sets[0]);
    EXPECT_TRUE(kept == found) << "as found: " << Sizes(kept) << " of " << Sizes(found);
    EXPECT_FALSE(std::filesystem::exists(File().string() + ".setting-aside"));
    for (const auto& [suffix, bytes] : ReadFiles(File().string())) {
      std::filesystem::remove(File().string() + suffix);
    }
    for (const auto& entry : std::filesystem::directory_iterator(sets[0])) {
      std::filesystem::rename(entry.path(), folder_ / entry.path().filename());
    }
    EXPECT_TRUE(ReadFiles(File().string()) == found) << "put back";
  }
}

// Moved whole or not at all: a journal left behind would be dropped beside the new store.
TEST_F(StoreFileTest, AStoreThatCannotBeMovedWholeIsLeftAsFound) {
  Files found = RunLeftFiles();
  found["-wal"].replace(0, 32, 32, 'x');
  WriteFiles(found);
  // Taken after the files are written, since an immutable file cannot be written either, and
  // declared before the store so that it is released last.
  const Pinned pinned(File().string() + "-wal");
  if (!pinned.set()) {
    GTEST_SKIP() << "no file can be made immutable here";
  }
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_TRUE(store->in_memory());
  EXPECT_TRUE(store->SlotProfile(0)) << "the title still has its first player";
  EXPECT_TRUE(Sets().empty());
  EXPECT_TRUE(ReadFiles(File().string()) == found) << "the database file was put back";
  EXPECT_THAT(Log(), HasSubstr("cannot be moved aside (" + File().string() + "-wal: "));
}

// A store SQLite reads whole, whatever its database file holds, is not damaged.
TEST_F(StoreFileTest, AStoreReadWholeIsKeptAsItIs) {
  const Files run = RunLeftFiles();
  const Files noise = With(run, "", Noise(4096));
  // The -shm is an index that SQLite rebuilds from the WAL, so losing it costs no data.
  const Files bad_shm = With(run, "-shm", "xyz");
  // A cache of one page makes SQLite spill changed pages to the WAL before any commit. 200 rows of
  // 3000 zero bytes come to 600,000 bytes, far beyond it, and the files are read while the
  // transaction is still open.
  const Files uncommitted = RunLeftFiles(
      "PRAGMA cache_size = 1; BEGIN; CREATE TABLE filler(data);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
      "INSERT INTO filler SELECT zeroblob(3000) FROM n;");
  ASSERT_GT(uncommitted.at("-wal").size(), run.at("-wal").size()) << "frames were spilled";
  // In the third case RESTART makes the next writer begin at the start of the WAL, so the INSERT
  // overwrites the first frames while older ones stay behind it with a salt that no longer
  // matches.
  const struct Case {
    const char* name;
    Files found;
  } cases[] = {
      {"a database file of noise beside a WAL that holds every page", noise},
      {"a -shm of the wrong size", bad_shm},
      {"a WAL begun again over older frames",
       RunLeftFiles("PRAGMA wal_checkpoint(RESTART);"
                    "INSERT INTO leaderboard VALUES(8, 2533276188540929, 5, 9);")},
      {"a WAL with frames of a transaction that never committed", uncommitted},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = OpenFound(c.found);
    EXPECT_TRUE(Sets().empty());
    EXPECT_EQ(Log(), "");
    EXPECT_EQ(store->Rating(kMarkerView, kLocalUserXuid), kMarker);
  }
}

// A store never made whole holds no saved data, and is made where it is with nothing set
// aside: an empty database file alone, or beside a rollback journal SQLite never rolls back
// (its first byte 0, as a program killed in its first write leaves it, or SQLite's header
// with no page after it), or beside a WAL of no commit.
TEST_F(StoreFileTest, AHalfMadeStoreIsMadeWhereItIs) {
  const Files first_write = LeftMidTransaction("BEGIN; CREATE TABLE t(x)");
  // SQLite holds changed pages back until the commit, so the file is empty while the journal has
  // been begun. The assertions pin that down, as the case rests on it.
  ASSERT_EQ(first_write.at(""), "");
  ASSERT_EQ(first_write.at("-journal").size(), 512u);
  ASSERT_EQ(first_write.at("-journal").substr(0, 12), std::string(12, '\0')) << "its header zero";
  const Files spilled = LeftMidTransaction(
      "PRAGMA journal_mode = WAL; PRAGMA cache_size = 1; BEGIN; CREATE TABLE filler(data);"
      "WITH RECURSIVE n(i) AS (SELECT 1 UNION ALL SELECT i + 1 FROM n WHERE i < 200)"
      "INSERT INTO filler SELECT zeroblob(3000) FROM n;");
  ASSERT_GT(spilled.at("-wal").size(), 32u) << "frames were spilled";
  std::string header_alone(512, '\0');
  const uint8_t header[] = {0xd9, 0xd5, 0x05, 0xf9, 0x20, 0xa1, 0x63, 0xd7, 0, 0, 0, 0, 1,  2,
                            3,    4,    0,    0,    0,    0,    0,    0,    2, 0, 0, 0, 16, 0};
  header_alone.replace(0, sizeof(header), reinterpret_cast<const char*>(header), sizeof(header));
  const struct Case {
    const char* name;
    Files found;
  } cases[] = {
      {"an empty database file", {{"", ""}}},
      {"beside the journal of a first write", first_write},
      {"beside a journal of SQLite's header alone", {{"", ""}, {"-journal", header_alone}}},
      {"beside a WAL of its header alone", {{"", ""}, {"-wal", spilled.at("-wal").substr(0, 32)}}},
      {"beside a WAL whose frames never commit", {{"", ""}, {"-wal", spilled.at("-wal")}}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    auto store = OpenFound(c.found);
    EXPECT_TRUE(store->SlotProfile(0)) << "made";
    EXPECT_TRUE(Sets().empty());
    EXPECT_EQ(Log(), "");
    const ViewRating rating{kMarkerView, 12};
    EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&rating, 1}));
  }
}

TEST_F(StoreFileTest, ANewerFileIsLeftUntouched) {
  // Makes a valid store and closes it at once, so that only the version raised to 7 sets it apart.
  OnlineStore::OpenFolder(folder_).reset();
  Sql("PRAGMA user_version = 7");
  // Taken after Sql, whose own write changes the file.
  const auto before = std::filesystem::last_write_time(File());
  const auto size = std::filesystem::file_size(File());
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_TRUE(store->in_memory());
  EXPECT_TRUE(store->SlotProfile(0)) << "the title still has its first player";
  EXPECT_THAT(Log(), HasSubstr("schema version 7"));
  EXPECT_EQ(std::filesystem::last_write_time(File()), before);
  EXPECT_EQ(std::filesystem::file_size(File()), size);
  EXPECT_TRUE(Sets().empty());
}

TEST_F(StoreFileTest, AFileWhereTheFolderShouldBeKeepsTheStoreInMemoryAndIsNamed) {
  WriteBytes("not a folder");
  const std::string file = File().string();
  struct Case {
    std::filesystem::path folder;
    std::string said;
  } const cases[] = {
      {File(), file + " is a file, not a folder"},
      {File() / "below", file + "/below cannot be made: " + file + " is a file, not a folder"},
  };
  // The log is not cleared between cases, but the first message has " is a file" straight after
  // the path and the second "/below cannot be made", so neither can pass for the other.
  for (const Case& c : cases) {
    auto store = OnlineStore::OpenFolder(c.folder);
    EXPECT_TRUE(store->in_memory());
    EXPECT_THAT(Log(), HasSubstr("The online store's folder " + c.said + ";"));
  }
}

TEST_F(StoreFileTest, BadRowsAreReportedOnceAndReadAsAbsent) {
  OnlineStore::OpenFolder(folder_).reset();
  // Plain SQL puts rows past the store's own checks. The setting ids are the decimal forms of
  // those read below: 1676165119 is 0x63E83FFF and 268697636 is 0x10040024. 5000000000 does not
  // fit in 32 bits, whose largest unsigned value is 4294967295. The last row is sound and has to
  // survive.
  Sql("INSERT INTO profile VALUES(0, 'ZERO', 2);"
      "INSERT INTO profile VALUES(5, 'bad name', 3);"
      "INSERT INTO slot VALUES(1, 99);"
      "INSERT INTO title_setting VALUES(2533276188540929, 1676165119, zeroblob(1001));"
      "INSERT INTO title_setting VALUES(2533276188540929, 1676165118, 'text');"
      "INSERT INTO gamer_setting VALUES(2533276188540929, 268697636, 5000000000);"
      "INSERT INTO achievement VALUES(2533276188540929, -1, 1, 0);"
      "INSERT INTO achievement VALUES(2533276188540929, 4, 2, 0);");
  auto store = OnlineStore::OpenFolder(folder_);
  for (int pass = 0; pass < 2; ++pass) {
    EXPECT_EQ(store->Profiles().size(), 1u);
    EXPECT_FALSE(store->SlotProfile(1));
    EXPECT_FALSE(store->TitleSetting(kLocalUserXuid, 0x63E83FFF));
    EXPECT_FALSE(store->TitleSetting(kLocalUserXuid, 0x63E83FFE));
    EXPECT_FALSE(store->GamerSetting(kLocalUserXuid, 0x10040024));
    ASSERT_EQ(store->Achievements(kLocalUserXuid).size(), 1u);
    EXPECT_EQ(store->Achievements(kLocalUserXuid)[0].id, 4u);
  }
  const std::string log = Log();
  for (const char* fault :
       {"table profile, row 0: the XUID is 0", "table profile, row 5: the gamertag", "table slot",
        "no profile has the XUID", "1001 bytes", "the data is not a blob", "not a 32-bit integer",
        "table achievement", "out of range"}) {
    EXPECT_THAT(log, HasSubstr(fault));
  }
  EXPECT_THAT(log, HasSubstr(File().string()));
  size_t count = 0;
  for (size_t at = log.find("table profile, row 0"); at != std::string::npos;
       at = log.find("table profile, row 0", at + 1)) {
    ++count;
  }
  EXPECT_EQ(count, 1u) << "each bad row is reported once";
}

TEST_F(StoreFileTest, ALockedFileFailsWritesAfterTheBusyWait) {
  auto store = OnlineStore::OpenFolder(folder_);
  sqlite3* other = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &other), SQLITE_OK);
  // IMMEDIATE takes the write lock at once, where a plain BEGIN would wait for the first statement
  // and block nobody.
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store->CreateProfile("BLOCKED"));
  EXPECT_THAT(Log(), HasSubstr("locked"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  // The same store has to work once the lock is gone, so the failed write may leave no transaction
  // open behind it.
  EXPECT_TRUE(store->CreateProfile("FREE"));
}

TEST_F(StoreFileTest, AKilledWriterLosesNoAcknowledgedWrite) {
  OnlineStore::OpenFolder(folder_).reset();
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
  // The loop below has no end of its own, so the child ends by _exit or the kill and does not run
  // on into the parent's checks.
  if (child == 0) {
    close(acks[0]);
    auto store = OnlineStore::OpenFolder(folder_);
    for (uint32_t view = 0;; ++view) {
      const ViewRating rating{view, 1000 + view};
      if (!store->WriteRatings(kLocalUserXuid, {&rating, 1})) {
        _exit(1);
      }
      const char ack = 1;  // written only once the transaction committed
      if (write(acks[1], &ack, 1) != 1) {
        _exit(1);
      }
    }
  }
  // While the parent held the write end, read could not report end of file, and a child that died
  // early would leave the loop below waiting forever.
  close(acks[1]);
  uint32_t acknowledged = 0;
  char ack = 0;
  while (acknowledged < 40 && read(acks[0], &ack, 1) == 1) {
    ++acknowledged;
  }
  // The child goes on writing after the fortieth byte, so the kill can land in the middle of a
  // transaction.
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(acks[0]);
  // Tells a child that was killed from one that ended itself with _exit(1) after a failed write.
  ASSERT_TRUE(WIFSIGNALED(status));

  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory());
  EXPECT_TRUE(Sets().empty());
  // Views past the last acknowledged one may or may not have been committed, so nothing is claimed
  // about them.
  for (uint32_t view = 0; view < acknowledged; ++view) {
    EXPECT_EQ(store->Rating(view, kLocalUserXuid), 1000 + view) << view;
  }
}

}  // namespace
}  // namespace kiln::online
