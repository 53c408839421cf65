/*
 * Decides whether a store's files can be opened without losing saved data. JudgeStore sizes the
 * files by name and settles the cases of an empty database, then locks the database file and has
 * JudgeLocked read the WAL and build the committed image, which CheckImage examines in memory
 * through CheckDatabase and ReadSchema. The first finding ends the judging, and a verdict reached
 * under the lock carries the locked file on to the caller.
 */
#include "kiln/online/store_check.h"

#include <fmt/format.h>

#include <optional>
#include <vector>

#include "kiln/online/committed_image.h"
#include "kiln/online/wal_file.h"

namespace kiln::online {
namespace {

// One of these missing makes a store damaged, unless it is new or of a newer schema; further
// tables are not objected to.
constexpr std::array<const char*, 6> kTables = {"profile",       "slot",        "title_setting",
                                                "gamer_setting", "achievement", "leaderboard"};

// Only what says the file itself is bad is damage; anything else (I/O, memory, locks)
// leaves it unjudged.
Verdict FromError(const SqliteDb& db, const std::string& error) {
  // The low byte holds the primary code, so SQLITE_CORRUPT_INDEX, 779 = 3 * 256 + 11, counts as
  // SQLITE_CORRUPT, 11. A lock met here falls to the default and leaves the store unjudged.
  switch (db.LastCode() & 0xff) {
    case SQLITE_NOTADB:
      return {FileState::kDamaged, "not a database: " + error};
    case SQLITE_CORRUPT:
      return {FileState::kDamaged, "SQLite finds it damaged: " + error};
    default:
      return {FileState::kUnjudged, error};
  }
}

Verdict CheckDatabase(SqliteDb& db) {
  std::string error;
  const std::optional<std::string> check = db.QueryText("PRAGMA quick_check", &error);
  if (!check) {
    return FromError(db, error);
  }
  if (*check != "ok") {
    return {FileState::kDamaged, "quick_check failed: " + *check};
  }
  return ReadSchema(db);
}

// The database the files make up, checked on a connection of its own in memory.
Verdict CheckImage(std::vector<uint8_t>& image) {
  SqliteDb db;
  std::string error;
  if (!db.Open(":memory:", SQLITE_OPEN_READWRITE, &error)) {
    return {FileState::kUnjudged, error};
  }
  // SQLite works on the caller's buffer without copying it, and without
  // SQLITE_DESERIALIZE_FREEONCLOSE does not free it, so image must stay in place and keep its size
  // until db closes at the end of this function.
  if (sqlite3_deserialize(
          db.handle(), "main", image.data(), static_cast<sqlite3_int64>(image.size()),
          static_cast<sqlite3_int64>(image.size()), SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    return {FileState::kUnjudged, db.LastError()};
  }
  return CheckDatabase(db);
}

// The size of the file at `file`, 0 when there is none; none when something other than a
// file is there.
std::optional<uintmax_t> FoundSize(const std::filesystem::path& file, std::string* error) {
  std::error_code ec;
  const std::filesystem::file_status status = std::filesystem::status(file, ec);
  // Tested before the error code, so a missing file has size 0 like an empty one and is no
  // failure.
  if (status.type() == std::filesystem::file_type::not_found) {
    return 0;
  }
  // A status that could not be read is no regular file either, so it ends here too, with the
  // system's reason in the message.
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

// The files found under the lock: the WAL's frames, then the database they make up.
Verdict JudgeLocked(VfsFile& database, const std::string& path) {
  std::string error;
  const std::optional<int64_t> database_size = database.Size(&error);
  if (!database_size) {
    return {FileState::kUnjudged, error};
  }
  WalReading reading;
  std::unique_ptr<VfsFile> wal;
  // Measured again under the lock, as the WAL may have grown or gone since JudgeStore took its
  // size.
  std::optional<uintmax_t> wal_size = FoundSize(path + "-wal", &error);
  if (!wal_size) {
    return {FileState::kUnusable, error};
  }
  if (*wal_size > 0) {
    wal = VfsFile::Open(path, VfsFile::Kind::kWal, &error);
    std::optional<WalReading> read =
        wal != nullptr ? ReadWal(*wal, *wal_size, &error) : std::nullopt;
    if (!read) {
      return {FileState::kUnjudged, error};
    }
    reading = std::move(*read);
    // A file no longer than the header holds no frame, so a bad header there loses nothing and is
    // let through.
    if (!reading.header_valid && *wal_size > kWalHeaderSize) {
      return {FileState::kDamaged,
              fmt::format("the header of its WAL is damaged, so none of the WAL's {} bytes "
                          "would be read",
                          *wal_size)};
    }
    // A bad frame alone is not damage: a write cut short can leave one at the end, and no commit
    // is lost with it. Only a later commit makes it so.
    if (reading.commit_passed_over) {
      return {FileState::kDamaged,
              fmt::format("its WAL holds a commit in frame {} past a damaged frame, which "
                          "would be lost",
                          *reading.commit_passed_over)};
    }
  }
  // With no WAL or an empty one, wal is null and reading keeps its defaults, leaving the database
  // file as the only source.
  std::optional<std::vector<uint8_t>> image = ReadCommittedImage(
      database, static_cast<uint64_t>(*database_size), wal.get(), reading, &error);
  if (!image) {
    return {FileState::kUnjudged, error};
  }
  return CheckImage(*image);
}

}  // namespace

Verdict ReadSchema(SqliteDb& db) {
  std::string error;
  const std::optional<int64_t> version = db.QueryInt("PRAGMA user_version", &error);
  if (!version) {
    return FromError(db, error);
  }
  if (*version > kSchemaVersion) {
    return {FileState::kNewer, std::to_string(*version)};
  }
  const std::optional<int64_t> tables =
      db.QueryInt("SELECT count(*) FROM sqlite_master WHERE type = 'table'", &error);
  if (!tables) {
    return FromError(db, error);
  }
  // A file of version 0 that has tables is not new; it must pass the loop below like any other.
  if (*version == 0 && *tables == 0) {
    return {FileState::kNew, {}};
  }
  for (const char* table : kTables) {
    Statement find(db, "SELECT 1 FROM sqlite_master WHERE type = 'table' AND name = ?1");
    find.Bind(1, std::string(table));
    const int rc = find.Step();
    // SQLITE_DONE is a sound answer that the table does not exist. Any other code but SQLITE_ROW
    // is a failed query, which must not be taken for a missing table.
    if (rc != SQLITE_ROW && rc != SQLITE_DONE) {
      return FromError(db, db.LastError());
    }
    if (rc != SQLITE_ROW) {
      return {FileState::kDamaged, fmt::format("the table {} is missing", table)};
    }
  }
  return {FileState::kReady, {}};
}

Verdict JudgeStore(const std::filesystem::path& path) {
  std::string error;
  // Indexes follow kStoreFileSuffixes, and the code below relies on the database being first and
  // the WAL second.
  std::array<uintmax_t, kStoreFileSuffixes.size()> sizes{};
  for (size_t i = 0; i < sizes.size(); ++i) {
    const std::optional<uintmax_t> size = FoundSize(path.string() + kStoreFileSuffixes[i], &error);
    if (!size) {
      return {FileState::kUnusable, error};
    }
    sizes[i] = *size;
  }
  const uintmax_t database_size = sizes[0];
  const uintmax_t wal_size = sizes[1];
  if (database_size == 0) {
    if (wal_size == 0) {
      return {FileState::kNew, {}};
    }
    // SQLite deletes a WAL beside an empty database file as soon as it reads it.
    return {FileState::kDamaged,
            fmt::format("the database file is {} while its WAL holds {} bytes",
                        std::filesystem::exists(path) ? "empty" : "missing", wal_size)};
  }
  std::unique_ptr<VfsFile> database =
      VfsFile::Open(path.string(), VfsFile::Kind::kDatabase, &error);
  // A lock that cannot be had leaves the store unjudged, since files read while another connection
  // writes them could look damaged.
  if (database == nullptr || !database->LockExclusive(&error)) {
    return {FileState::kUnjudged, error};
  }
  Verdict verdict = JudgeLocked(*database, path.string());
  // Handing over the open file keeps the lock past this return; closed here, it would let another
  // program change the store between the verdict and its use.
  verdict.lock = std::move(database);
  return verdict;
}

}  // namespace kiln::online
