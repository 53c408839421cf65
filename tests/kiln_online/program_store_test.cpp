// The real program and its store: made on the first run, kept by later ones, also after a
// run that was killed, and a damaged or newer file does not stop the game.
#include <gmock/gmock.h>
#include <gtest/gtest.h>
#include <sqlite3.h>

#include "tests/host/program_runner.h"

namespace starvane {
namespace {

using testing::GameData;
using ::testing::HasSubstr;
using testing::ProgramSandbox;

// The first column of the first row of `sql`, as text ("" for none).
std::string QueryText(const std::filesystem::path& file, const char* sql) {
  sqlite3* db = nullptr;
  std::string text;
  if (sqlite3_open_v2(file.c_str(), &db, SQLITE_OPEN_READONLY, nullptr) == SQLITE_OK) {
    sqlite3_stmt* statement = nullptr;
    if (sqlite3_prepare_v2(db, sql, -1, &statement, nullptr) == SQLITE_OK &&
        sqlite3_step(statement) == SQLITE_ROW && sqlite3_column_text(statement, 0) != nullptr) {
      text = reinterpret_cast<const char*>(sqlite3_column_text(statement, 0));
    }
    sqlite3_finalize(statement);
  }
  sqlite3_close(db);
  return text;
}

class ProgramStoreTest : public ::testing::Test {
 protected:
  // A run of `frames` frames; with none, one that goes on until it is killed.
  std::vector<std::string> Args(int frames) const {
    std::vector<std::string> args = {"--game_data_root=" + GameData(),
                                     "--gpu_plugin=", "--kiln_unpaced=true", "--log_file=run.log",
                                     "--user_data_root=" + (sandbox_.folder() / "user").string()};
    if (frames > 0) {
      args.push_back("--kiln_exit_after_frames=" + std::to_string(frames));
    }
    return args;
  }
  testing::ProgramResult Run(int frames) { return sandbox_.Run(Args(frames)); }
  std::filesystem::path Store() const { return sandbox_.folder() / "user" / "online.db"; }

  ProgramSandbox sandbox_;
};

TEST_F(ProgramStoreTest, TheStoreIsMadeOnceAndSurvivesAKilledRun) {
  ASSERT_EQ(Run(120).exit_code, 0);
  EXPECT_EQ(QueryText(Store(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(QueryText(Store(), "PRAGMA journal_mode"), "wal");
  EXPECT_EQ(
      QueryText(Store(), "SELECT gamertag FROM profile JOIN slot USING (xuid) WHERE slot = 0"),
      "PLAYER 1");

  // Killed (SIGKILL) once the title is playing on the open store.
  std::vector<std::string> args = Args(0);
  args.push_back("--log_level=debug");
  sandbox_.Start(args);
  EXPECT_TRUE(sandbox_.WaitForOutput([](const std::string& err) {
    return err.find("Frame 60 state") != std::string::npos;
  })) << "the title never reached frame 60";
  EXPECT_EQ(sandbox_.Kill().exit_code, -1);
  ASSERT_EQ(Run(30).exit_code, 0);
  EXPECT_EQ(QueryText(Store(), "PRAGMA quick_check"), "ok");
  EXPECT_EQ(QueryText(Store(), "SELECT count(*) FROM profile"), "1");
  EXPECT_THAT(sandbox_.ReadFile("run.log"), ::testing::Not(HasSubstr("[online] [error]")));
}

TEST_F(ProgramStoreTest, DamagedAndNewerFilesAreReportedAndPlayGoesOn) {
  sandbox_.WriteFile("user/online.db", std::string(5000, '\x7f'));
  ASSERT_EQ(Run(30).exit_code, 0);
  EXPECT_THAT(sandbox_.ReadFile("run.log"), HasSubstr("is damaged (not a database"));
  EXPECT_EQ(QueryText(Store(), "PRAGMA quick_check"), "ok") << "a fresh store";

  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(Store().c_str(), &db), SQLITE_OK);
  sqlite3_exec(db, "PRAGMA user_version = 99", nullptr, nullptr, nullptr);
  sqlite3_close(db);
  ASSERT_EQ(Run(30).exit_code, 0);
  EXPECT_THAT(sandbox_.ReadFile("run.log"), HasSubstr("schema version 99"));
  EXPECT_EQ(QueryText(Store(), "PRAGMA user_version"), "99") << "left untouched";
}

}  // namespace
}  // namespace starvane
