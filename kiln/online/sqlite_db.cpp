/*
 * Ties a SQLite connection and its prepared statements to object lifetimes, and turns result codes
 * into return values and error text. The one-value queries build a Statement on the connection,
 * step it once and read its first column. A statement that did not prepare holds null, which Step
 * reports as SQLITE_MISUSE. Error text describes the connection's latest call, so it has to be
 * read before another one is made.
 */
#include "kiln/online/sqlite_db.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace kiln::online {

SqliteDb::~SqliteDb() {
  Close();
}

bool SqliteDb::Open(const std::string& name, int flags, std::string* error) {
  Close();
  // SQLite usually hands back a handle even when opening fails, and the reason is read from it, so
  // the message is taken before Close; a null handle means there was no memory for one.
  if (sqlite3_open_v2(name.c_str(), &db_, flags, nullptr) != SQLITE_OK) {
    *error = db_ != nullptr ? LastError() : "out of memory";
    Close();
    return false;
  }
  sqlite3_extended_result_codes(db_, 1);
  return true;
}

void SqliteDb::Close() {
  if (db_ != nullptr) {
    // The v2 close puts off freeing the connection while statements on it are unfinalized, so a
    // Statement may outlive this call.
    sqlite3_close_v2(db_);
    db_ = nullptr;
  }
}

bool SqliteDb::Exec(const char* sql, std::string* error) {
  if (sqlite3_exec(db_, sql, nullptr, nullptr, nullptr) != SQLITE_OK) {
    *error = LastError();
    return false;
  }
  return true;
}

// An empty result and a failure both return nullopt; only a failure sets `error`, so clear it
// beforehand to tell them apart. A NULL column reads as 0.
std::optional<int64_t> SqliteDb::QueryInt(const char* sql, std::string* error) {
  Statement statement(*this, sql);
  const int rc = statement.ok() ? statement.Step() : SQLITE_ERROR;
  if (rc == SQLITE_ROW) {
    return statement.Int(0);
  }
  if (rc != SQLITE_DONE) {
    *error = LastError();
  }
  return std::nullopt;
}

std::optional<std::string> SqliteDb::QueryText(const char* sql, std::string* error) {
  Statement statement(*this, sql);
  const int rc = statement.ok() ? statement.Step() : SQLITE_ERROR;
  if (rc == SQLITE_ROW) {
    return statement.Text(0);
  }
  if (rc != SQLITE_DONE) {
    *error = LastError();
  }
  return std::nullopt;
}

std::string SqliteDb::LastError() const {
  if (db_ == nullptr) {
    return "no database";
  }
  std::string error = sqlite3_errmsg(db_);
  // Extended codes keep the primary code in the low byte: SQLITE_IOERR_WRITE, 778, masks to 10,
  // SQLITE_IOERR.
  const int code = sqlite3_errcode(db_) & 0xff;
  // SQLite reports a full disk (ENOSPC, or a write cut short) as SQLITE_FULL and keeps the
  // system's error only for I/O errors and files it cannot open.
  const int system_error = code == SQLITE_FULL ? ENOSPC
                           : code == SQLITE_IOERR || code == SQLITE_CANTOPEN
                               ? sqlite3_system_errno(db_)
                               : 0;
  if (system_error != 0) {
    error += fmt::format(": {}", std::strerror(system_error));
  }
  return error;
}

int SqliteDb::LastCode() const {
  return db_ != nullptr ? sqlite3_extended_errcode(db_) : SQLITE_MISUSE;
}

std::chrono::milliseconds SqliteDb::BusyTimeout() {
  std::string error;
  return std::chrono::milliseconds(QueryInt("PRAGMA busy_timeout", &error).value_or(0));
}

// Zero or less turns waiting off, so a locked database is reported at once.
void SqliteDb::SetBusyTimeout(std::chrono::milliseconds wait) {
  sqlite3_busy_timeout(db_, static_cast<int>(wait.count()));
}

Statement::Statement(const SqliteDb& db, const char* sql) {
  if (sqlite3_prepare_v2(db.handle(), sql, -1, &stmt_, nullptr) != SQLITE_OK) {
    sqlite3_finalize(stmt_);
    stmt_ = nullptr;
  }
}

Statement::~Statement() {
  sqlite3_finalize(stmt_);
}

Statement& Statement::Bind(int index, int64_t value) {
  sqlite3_bind_int64(stmt_, index, value);
  return *this;
}

Statement& Statement::Bind(int index, const std::string& value) {
  // SQLITE_TRANSIENT makes SQLite copy the bytes, so a temporary may be bound. Parameter indexes
  // start at 1, column indexes at 0.
  sqlite3_bind_text(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

Statement& Statement::Bind(int index, std::span<const uint8_t> value) {
  // A span whose data() is null binds SQL NULL, not an empty blob.
  sqlite3_bind_blob(stmt_, index, value.data(), static_cast<int>(value.size()), SQLITE_TRANSIENT);
  return *this;
}

int Statement::Step() {
  return stmt_ != nullptr ? sqlite3_step(stmt_) : SQLITE_MISUSE;
}

int Statement::ColumnType(int column) const {
  // Ask for the type before reading the value, as a converting read leaves it undefined.
  return sqlite3_column_type(stmt_, column);
}

int64_t Statement::Int(int column) const {
  return sqlite3_column_int64(stmt_, column);
}

std::string Statement::Text(int column) const {
  // The text is fetched before its size because fetching may convert the value and change its
  // length; using the size keeps embedded NULs.
  const unsigned char* text = sqlite3_column_text(stmt_, column);
  return text != nullptr ? std::string(reinterpret_cast<const char*>(text),
                                       static_cast<size_t>(sqlite3_column_bytes(stmt_, column)))
                         : std::string();
}

std::vector<uint8_t> Statement::Blob(int column) const {
  // SQLite returns null for a zero-length blob as for NULL, so both give an empty vector.
  const auto* data = static_cast<const uint8_t*>(sqlite3_column_blob(stmt_, column));
  const int size = sqlite3_column_bytes(stmt_, column);
  return data != nullptr ? std::vector<uint8_t>(data, data + size) : std::vector<uint8_t>();
}

}  // namespace kiln::online
