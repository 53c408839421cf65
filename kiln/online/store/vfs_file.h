// One of the store's files opened through SQLite's default VFS, so that reading and
// locking it go the way every SQLite connection's do: the same locks, shared with other
// connections in this process, and the same I/O, which a test's VFS can stand in for.
#pragma once

#include <sqlite3.h>

#include <cstdint>
#include <memory>
#include <optional>
#include <span>
#include <string>

namespace kiln::online::store {

// The 32-bit number at `bytes`, big-endian as SQLite's files keep their numbers.
inline uint32_t BigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 | bytes[3];
}

class VfsFile {
 public:
  enum class Kind { kDatabase, kWal, kJournal };
  enum class Locking { kTaken, kBusy, kFailed };

  // The database file `database` (read-write, never made), its WAL or its rollback journal
  // (read-only). Null, with `error` set, when it cannot be opened.
  static std::unique_ptr<VfsFile> Open(const std::string& database, Kind kind, std::string* error);
  ~VfsFile();
  VfsFile(const VfsFile&) = delete;
  VfsFile& operator=(const VfsFile&) = delete;

  std::optional<int64_t> Size(std::string* error);
  // Reads `into` whole from `offset`; false, with `error` set, on an error or a short read.
  // Threads may read at once.
  bool Read(uint64_t offset, std::span<uint8_t> into, std::string* error);
  // SQLite's lock of `level` on a database file, taken from the one below as a connection
  // takes it: SQLITE_LOCK_SHARED to read, which only a connection that writes the file
  // itself keeps out; SQLITE_LOCK_RESERVED, which one connection at a time holds to write;
  // then SQLITE_LOCK_EXCLUSIVE, held to write the file itself: while it is held no other
  // connection reads or writes the database or its WAL. kBusy where another connection's
  // lock stands in the way, kFailed (with `error` set) where locking fails. A failed
  // exclusive lock can leave SQLite's pending lock, which lets no new reader in until the
  // exclusive lock is taken or Unlock lets everything go.
  Locking Lock(int level, std::string* error);
  void Unlock();
  // Whether the database's name now leads to another file than this open one (it was
  // renamed, moved or deleted since), by SQLite's own look; none, with `error` set, where
  // that look fails.
  std::optional<bool> Moved(std::string* error);

 private:
  VfsFile(sqlite3_vfs* vfs, sqlite3_filename names);
  bool Succeeded(int rc, const char* what, std::string* error) const;

  sqlite3_vfs* vfs_;
  sqlite3_filename names_;              // the VFS keeps pointing into it while open
  std::unique_ptr<uint8_t[]> storage_;  // the VFS's own record of the open file
  sqlite3_file* file_ = nullptr;        // set once open
  std::string name_;
  int lock_ = SQLITE_LOCK_NONE;
};

}  // namespace kiln::online::store
