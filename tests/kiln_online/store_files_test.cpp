// The store's file: made on first run, kept across runs and a killed writer, and what
// happens to a file that is damaged, newer, half-made, locked or holds bad rows.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <signal.h>
#include <spdlog/sinks/ostream_sink.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <filesystem>
#include <fstream>
#include <sstream>

#include "kiln/logging/logging.h"
#include "kiln/online/online_store.h"

namespace kiln::online {
namespace {

using ::testing::HasSubstr;

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override {
    folder_ = std::filesystem::path(STARVANE_TEST_OUTPUT) / "files" /
              ::testing::UnitTest::GetInstance()->current_test_info()->name();
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
    AddSink(sink_);
  }
  void TearDown() override { RemoveSink(sink_); }

  std::filesystem::path File() const { return folder_ / kStoreFileName; }

  void WriteBytes(const std::string& bytes) { std::ofstream(File(), std::ios::binary) << bytes; }

  // Runs SQL on the file directly, as another program would.
  void Sql(const std::string& sql) {
    sqlite3* db = nullptr;
    ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
    char* error = nullptr;
    EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
        << (error != nullptr ? error : "");
    sqlite3_free(error);
    sqlite3_close(db);
  }

  std::vector<std::filesystem::path> SetAsideFiles() const {
    std::vector<std::filesystem::path> found;
    for (const auto& entry : std::filesystem::directory_iterator(folder_)) {
      if (entry.path().filename().string().starts_with("online.db.damaged-") &&
          entry.path().extension() != ".db-wal") {
        found.push_back(entry.path());
      }
    }
    return found;
  }

  std::string Log() const { return log_.str(); }

  std::filesystem::path folder_;
  std::ostringstream log_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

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
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    log_.str("");
    c.make();
    auto store = OnlineStore::OpenFolder(folder_);
    EXPECT_FALSE(store->in_memory());
    ASSERT_EQ(SetAsideFiles().size(), 1u);
    const std::string aside = SetAsideFiles()[0].string();
    EXPECT_THAT(Log(), HasSubstr(c.fault));
    EXPECT_THAT(Log(), HasSubstr(File().string()));
    EXPECT_THAT(Log(), HasSubstr(aside));
    EXPECT_THAT(store->notice(), HasSubstr(aside));
    EXPECT_TRUE(store->SlotProfile(0)) << "a fresh store";
  }
}

TEST_F(StoreFileTest, AHalfMadeFileIsNew) {
  WriteBytes("");
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory());
  EXPECT_TRUE(store->SlotProfile(0));
  EXPECT_TRUE(SetAsideFiles().empty());
  EXPECT_EQ(Log(), "");
}

TEST_F(StoreFileTest, ANewerFileIsLeftUntouched) {
  OnlineStore::OpenFolder(folder_).reset();
  Sql("PRAGMA user_version = 7");
  const auto before = std::filesystem::last_write_time(File());
  const auto size = std::filesystem::file_size(File());
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_TRUE(store->in_memory());
  EXPECT_TRUE(store->SlotProfile(0)) << "the title still has its first player";
  EXPECT_THAT(Log(), HasSubstr("schema version 7"));
  EXPECT_EQ(std::filesystem::last_write_time(File()), before);
  EXPECT_EQ(std::filesystem::file_size(File()), size);
  EXPECT_TRUE(SetAsideFiles().empty());
}

TEST_F(StoreFileTest, AFolderThatCannotBeWrittenKeepsTheStoreInMemory) {
  WriteBytes("not a folder");
  auto store = OnlineStore::OpenFolder(File() / "below");
  EXPECT_TRUE(store->in_memory());
  EXPECT_THAT(Log(), HasSubstr("cannot be written"));
}

TEST_F(StoreFileTest, BadRowsAreReportedOnceAndReadAsAbsent) {
  OnlineStore::OpenFolder(folder_).reset();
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
  ASSERT_EQ(sqlite3_exec(other, "BEGIN IMMEDIATE", nullptr, nullptr, nullptr), SQLITE_OK);
  EXPECT_FALSE(store->CreateProfile("BLOCKED"));
  EXPECT_THAT(Log(), HasSubstr("locked"));
  sqlite3_exec(other, "ROLLBACK", nullptr, nullptr, nullptr);
  sqlite3_close(other);
  EXPECT_TRUE(store->CreateProfile("FREE"));
}

TEST_F(StoreFileTest, AKilledWriterLosesNoAcknowledgedWrite) {
  OnlineStore::OpenFolder(folder_).reset();
  int acks[2];
  ASSERT_EQ(pipe(acks), 0);
  const pid_t child = fork();
  ASSERT_GE(child, 0);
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
  close(acks[1]);
  uint32_t acknowledged = 0;
  char ack = 0;
  while (acknowledged < 40 && read(acks[0], &ack, 1) == 1) {
    ++acknowledged;
  }
  kill(child, SIGKILL);
  int status = 0;
  waitpid(child, &status, 0);
  close(acks[0]);
  ASSERT_TRUE(WIFSIGNALED(status));

  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory());
  EXPECT_TRUE(SetAsideFiles().empty());
  for (uint32_t view = 0; view < acknowledged; ++view) {
    EXPECT_EQ(store->Rating(view, kLocalUserXuid), 1000 + view) << view;
  }
}

}  // namespace
}  // namespace kiln::online
