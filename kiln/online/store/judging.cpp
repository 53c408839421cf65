#include "kiln/online/store/judging.h"

#include <fmt/format.h>

#include <array>
#include <new>
#include <optional>
#include <span>
#include <system_error>

#include "kiln/online/store/committed_image.h"
#include "kiln/online/store/location.h"
#include "kiln/online/store/wal_file.h"

namespace kiln::online::store {
namespace {

// The database the files make up, checked on a connection of its own in memory.
Verdict CheckImage(const Image& image) {
  SqliteDb db;
  std::string error;
  if (!db.Open(":memory:", SQLITE_OPEN_READWRITE, &error)) {
    return {FileState::kUnjudged, error};
  }
  const std::span<uint8_t> bytes = image.bytes();
  const auto size = static_cast<sqlite3_int64>(bytes.size());
  if (sqlite3_deserialize(db.handle(), "main", bytes.data(), size, size,
                          SQLITE_DESERIALIZE_READONLY) != SQLITE_OK) {
    return {FileState::kUnjudged, db.LastError()};
  }
  return CheckDatabase(db);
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

// Whether SQLite rolls the rollback journal at `path` back into the database as it opens
// it, the database being locked as above: a journal whose first byte is not 0 is hot.
std::optional<bool> HotJournal(const std::string& path, std::string* error) {
  std::unique_ptr<VfsFile> journal = VfsFile::Open(path, VfsFile::Kind::kJournal, error);
  uint8_t first = 0;
  if (journal == nullptr || !journal->Read(0, {&first, 1}, error)) {
    return std::nullopt;
  }
  return first != 0;
}

// The files found under the lock: a hot journal, the WAL's frames, then the database they
// make up.
Verdict JudgeLocked(VfsFile& database, const std::string& path, uintmax_t journal_size) {
  std::string error;
  if (journal_size > 0) {
    const std::optional<bool> hot = HotJournal(path, &error);
    if (!hot) {
      return {FileState::kUnjudged, error};
    }
    if (*hot) {
      return {FileState::kUnjudged,
              fmt::format("it has a rollback journal of {} bytes, which SQLite rolls back into "
                          "it as it opens it",
                          journal_size)};
    }
  }
  const std::optional<int64_t> database_size = database.Size(&error);
  if (!database_size) {
    return {FileState::kUnjudged, error};
  }
  WalReading reading;
  std::unique_ptr<VfsFile> wal;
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
    if (!reading.header_valid && *wal_size > kWalHeaderSize) {
      return {FileState::kDamaged,
              fmt::format("the header of its WAL is damaged, so none of the WAL's {} bytes "
                          "would be read",
                          *wal_size)};
    }
    if (reading.commit_passed_over) {
      return {FileState::kDamaged,
              fmt::format("its WAL holds a commit in frame {} past a damaged frame, which "
                          "would be lost",
                          *reading.commit_passed_over)};
    }
  }
  std::optional<Image> image = ReadCommittedImage(database, static_cast<uint64_t>(*database_size),
                                                  wal.get(), reading, &error);
  if (!image) {
    return {FileState::kUnjudged, error};
  }
  return CheckImage(*image);
}

// The database file locked as a connection that writes it itself locks it, waiting
// through `wait` while another connection does.
Verdict LockDatabase(VfsFile& database, StartWait& wait) {
  std::string error;
  for (;;) {
    switch (database.Lock(SQLITE_LOCK_SHARED, &error)) {
      case VfsFile::Locking::kTaken:
        break;
      case VfsFile::Locking::kBusy:
        if (wait.Pause()) {
          continue;
        }
        return {FileState::kHeld, "it was waited for " + wait.Limit()};
      case VfsFile::Locking::kFailed:
        return {FileState::kUnjudged, error};
    }
    break;
  }
  switch (database.Lock(SQLITE_LOCK_EXCLUSIVE, &error)) {
    case VfsFile::Locking::kTaken:
      return {FileState::kReady, {}};
    case VfsFile::Locking::kBusy:
      return {FileState::kUnjudged, "another program has it open"};
    case VfsFile::Locking::kFailed:
      break;
  }
  return {FileState::kUnjudged, error};
}

Verdict Judge(const std::filesystem::path& path, StartWait& wait) {
  std::string error;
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
  const uintmax_t journal_size = sizes[3];
  if (database_size == 0) {
    if (wal_size == 0 && journal_size == 0) {
      return {FileState::kNew, {}};
    }
    // SQLite deletes a WAL or a journal beside an empty database file as soon as it reads it.
    return {FileState::kDamaged, fmt::format("the database file is {} while its {} holds {} bytes",
                                             std::filesystem::exists(path) ? "empty" : "missing",
                                             wal_size > 0 ? "WAL" : "rollback journal",
                                             wal_size > 0 ? wal_size : journal_size)};
  }
  std::unique_ptr<VfsFile> database =
      VfsFile::Open(path.string(), VfsFile::Kind::kDatabase, &error);
  if (database == nullptr) {
    return {FileState::kUnjudged, error};
  }
  Verdict locked = LockDatabase(*database, wait);
  if (locked.state != FileState::kReady) {
    return locked;
  }
  Verdict verdict = JudgeLocked(*database, path.string(), journal_size);
  verdict.lock = std::move(database);
  return verdict;
}

}  // namespace

Verdict JudgeStore(const std::filesystem::path& path, StartWait& wait) {
  try {
    return Judge(path, wait);
  } catch (const std::bad_alloc&) {
    return {FileState::kUnjudged, "too little memory to judge it"};
  }
}

}  // namespace kiln::online::store
