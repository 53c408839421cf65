/*
 * Judges an open database by querying it through SQLite. CheckDatabase runs quick_check first and
 * only then ReadSchema, which looks at the version, the table count and the table names in turn. A
 * query that fails on the way goes to FromError, which turns the connection's last error code into
 * a state.
 */
#include "kiln/online/store/verdict.h"

#include <fmt/format.h>

#include <array>
#include <optional>

namespace kiln::online::store {
namespace {

constexpr std::array<const char*, 6> kTables = {"profile",       "slot",        "title_setting",
                                                "gamer_setting", "achievement", "leaderboard"};

// Only what says the file itself is bad is damage; anything else (I/O, memory, locks)
// leaves it unjudged.
Verdict FromError(const SqliteDb& db, const std::string& error) {
  // The low byte is the primary code: SQLITE_CORRUPT_VTAB, 267, masks to 11, SQLITE_CORRUPT.
  switch (db.LastCode() & 0xff) {
    case SQLITE_NOTADB:
      return {FileState::kDamaged, "not a database: " + error};
    case SQLITE_CORRUPT:
      return {FileState::kDamaged, "SQLite finds it damaged: " + error};
    case SQLITE_BUSY:
      return {FileState::kHeld, error};
    default:
      return {FileState::kUnjudged, error};
  }
}

}  // namespace

Verdict ReadSchema(SqliteDb& db) {
  std::string error;
  const std::optional<int64_t> version = db.QueryInt("PRAGMA user_version", &error);
  if (!version) {
    return FromError(db, error);
  }
  // Tested before the tables, as a newer schema may lack some of them and must not pass for
  // damage.
  if (*version > kSchemaVersion) {
    return {FileState::kNewer, std::to_string(*version)};
  }
  const std::optional<int64_t> tables =
      db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &error);
  if (!tables) {
    return FromError(db, error);
  }
  // Both must be zero: version 1 without tables goes on to the loop and is damaged, with profile
  // named as missing.
  if (*version == 0 && *tables == 0) {
    return {FileState::kNew, {}};
  }
  for (const char* table : kTables) {
    Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    find.Bind(1, std::string(table));
    const int rc = find.Step();
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      return FromError(db, db.LastError());
    }
    if (rc != SQLITE_ROW) {
      return {FileState::kDamaged, fmt::format("the table {} is missing", table)};
    }
  }
  return {FileState::kReady, {}};
}

Verdict CheckDatabase(SqliteDb& db) {
  std::string error;
  const std::optional<std::string> check = db.QueryText("PRAGMA quick_check", &error);
  if (!check) {
    return FromError(db, error);
  }
  // quick_check reports faults as the result of a query that succeeds, so the text has to be
  // compared as well.
  if (*check != "ok") {
    return {FileState::kDamaged, "quick_check failed: " + *check};
  }
  return ReadSchema(db);
}

}  // namespace kiln::online::store
