#include "kiln/online/store_check.h"

#include <fmt/format.h>
#include <stdlib.h>

#include <array>
#include <cerrno>
#include <cstring>
#include <optional>

#include "kiln/online/sqlite_db.h"
#include "kiln/online/wal_file.h"

namespace kiln::online {
namespace {

constexpr std::array<const char*, 6> kTables = {"profile",       "slot",        "title_setting",
                                                "gamer_setting", "achievement", "leaderboard"};

Verdict CheckDatabase(SqliteDb& db) {
  std::string error;
  const std::optional<int64_t> version = db.QueryInt("PRAGMA user_version", &error);
  if (!version) {
    return {FileState::kDamaged, "not a database: " + error};
  }
  const std::optional<std::string> check = db.QueryText("PRAGMA quick_check", &error);
  if (!check || *check != "ok") {
    return {FileState::kDamaged, "quick_check failed: " + (check ? *check : error)};
  }
  if (*version > kSchemaVersion) {
    return {FileState::kNewer, std::to_string(*version)};
  }
  const std::optional<int64_t> tables =
      db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &error);
  if (*version == 0 && tables.value_or(-1) == 0) {
    return {FileState::kNew, {}};
  }
  for (const char* table : kTables) {
    Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    find.Bind(1, std::string(table));
    if (find.Step() != SQLITE_ROW) {
      return {FileState::kDamaged, fmt::format("the table {} is missing", table)};
    }
  }
  return {FileState::kReady, {}};
}

Verdict CheckCopyAt(const std::filesystem::path& path, const std::filesystem::path& copy,
                    bool with_wal) {
  std::error_code ec;
  // The database first: a WAL copied after it still holds every frame that a checkpoint by
  // another run may copy into the database meanwhile.
  std::filesystem::copy_file(path, copy, ec);
  if (!ec && with_wal) {
    std::filesystem::copy_file(path.string() + "-wal", copy.string() + "-wal", ec);
  }
  if (ec) {
    return {FileState::kUnreadable, "it cannot be copied to be checked: " + ec.message()};
  }
  SqliteDb db;
  std::string error;
  if (!db.Open(copy.string(), SQLITE_OPEN_READWRITE, &error)) {
    return {FileState::kUnreadable, error};
  }
  return CheckDatabase(db);
}

Verdict CheckCopy(const std::filesystem::path& path, bool with_wal) {
  std::string scratch = path.string() + ".check-XXXXXX";
  if (::mkdtemp(scratch.data()) == nullptr) {
    return {FileState::kUnreadable,
            fmt::format("no copy to check can be made beside it: {}", std::strerror(errno))};
  }
  Verdict verdict = CheckCopyAt(path, std::filesystem::path(scratch) / path.filename(), with_wal);
  std::error_code ec;
  std::filesystem::remove_all(scratch, ec);
  return verdict;
}

// The size of the file at `file`, 0 when there is none; none when something other than a
// file is there.
std::optional<uintmax_t> FoundSize(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  if (status.type() == std::filesystem::file_type::not_found) {
    return 0;
  }
  if (!std::filesystem::is_regular_file(status)) {
    *error = file.string() + (ec ? ": " + ec.message() : " is not a file");
    return std::nullopt;
  }
  const uintmax_t size = std::filesystem::file_size(file, ec);
  if (ec) {
    *error = file.string() + ": " + ec.message();
    return std::nullopt;
  }
  return size;
}

}  // namespace

Verdict JudgeStore(const std::filesystem::path& path) {
  std::string error;
  std::array<uintmax_t, kStoreFileSuffixes.size()> sizes{};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::optional<uintmax_t> size = FoundSize(path.string() + kStoreFileSuffixes[i], &error);
    if (!size) {
      return {FileState::kUnreadable, error};
    }
    sizes[i] = *size;
  }
  const uintmax_t db_size = sizes[0];
  const uintmax_t wal_size = sizes[1];
  if (db_size == 0) {
    if (wal_size == 0) {
      return {FileState::kNew, {}};
    }
    // SQLite deletes a WAL beside an empty database file as soon as it reads it.
    return {FileState::kDamaged,
            fmt::format("the database file is {} while its WAL holds {} bytes",
                        std::filesystem::exists(path) ? "empty" : "missing", wal_size)};
  }
  if (wal_size > 0) {
    const std::optional<WalReading> reading = ReadWal(path.string() + "-wal", &error);
    if (!reading) {
      return {FileState::kUnreadable, error};
    }
    if (!reading->header_valid && wal_size > kWalHeaderSize) {
      return {FileState::kDamaged,
              fmt::format("the header of its WAL is damaged, so none of the WAL's {} bytes "
                          "would be read",
                          wal_size)};
    }
    if (reading->commit_passed_over) {
      return {FileState::kDamaged,
              fmt::format("its WAL holds a commit in frame {} past a damaged frame, which "
                          "would be lost",
                          *reading->commit_passed_over)};
    }
  }
  return CheckCopy(path, wal_size > 0);
}

}  // namespace kiln::online
