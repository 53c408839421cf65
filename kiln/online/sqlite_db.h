// A thin owner of one SQLite connection and its prepared statements, with the errors
// turned into text for the store's log lines.
#pragma once

#include <sqlite3.h>

#include <chrono>
#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <vector>

namespace kiln::online {

class SqliteDb {
 public:
  SqliteDb() = default;
  ~SqliteDb();
  SqliteDb(const SqliteDb&) = delete;
  SqliteDb& operator=(const SqliteDb&) = delete;

  // Opens (or makes) the database; on failure `error` says why and nothing stays open.
  bool Open(const std::string& name, int flags, std::string* error);
  void Close();
  sqlite3* handle() const { return db_; }

  // Runs statements that return no rows; false with `error` set on failure.
  bool Exec(const char* sql, std::string* error);
  // The first column of the first row of `sql`; none when it failed (with `error` set)
  // or gave no row.
  std::optional<int64_t> QueryInt(const char* sql, std::string* error);
  std::optional<std::string> QueryText(const char* sql, std::string* error);
  // The last error in words, with the system's own where SQLite took it from a failing
  // system call ("disk I/O error: Input/output error", "database or disk is full: No
  // space left on device").
  std::string LastError() const;
  // The last error's extended result code.
  int LastCode() const;
  // How long a statement waits for another connection's lock before it is refused
  // (SQLITE_BUSY): SQLite's busy timeout, 0 with none.
  std::chrono::milliseconds BusyTimeout();
  void SetBusyTimeout(std::chrono::milliseconds wait);

 private:
  sqlite3* db_ = nullptr;
};

// One prepared statement; binds count from 1 like SQLite's.
class Statement {
 public:
  Statement(const SqliteDb& db, const char* sql);
  ~Statement();
  Statement(const Statement&) = delete;
  Statement& operator=(const Statement&) = delete;

  bool ok() const { return stmt_ != nullptr; }
  Statement& Bind(int index, int64_t value);
  Statement& Bind(int index, const std::string& value);
  Statement& Bind(int index, std::span<const uint8_t> value);
  // SQLITE_ROW, SQLITE_DONE or an error code.
  int Step();

  int ColumnType(int column) const;
  int64_t Int(int column) const;
  std::string Text(int column) const;
  std::vector<uint8_t> Blob(int column) const;

 private:
  sqlite3_stmt* stmt_ = nullptr;
};

}  // namespace kiln::online
