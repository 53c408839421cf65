/*
 * Drives one sqlite3_file directly through the default VFS's method table, without a connection.
 * Open builds the name block, picks the name and flags for the kind and hands back an object only
 * when xOpen succeeded, so the other methods use file_ unchecked. The object owns the names and
 * the file record, and lock_ keeps the last level granted, which tells Unlock and the destructor
 * whether there is anything to release.
 */
#include "kiln/online/store/vfs_file.h"

#include <fmt/format.h>

#include <cerrno>
#include <cstring>

namespace kiln::online::store {

// The record is zeroed so that pMethods reads as null if xOpen never fills it in.
VfsFile::VfsFile(sqlite3_vfs* vfs, sqlite3_filename names)
    : vfs_(vfs), names_(names), storage_(new uint8_t[vfs->szOsFile]()) {}

VfsFile::~VfsFile() {
  if (file_ != nullptr) {
    if (lock_ != SQLITE_LOCK_NONE) {
      file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    }
    file_->pMethods->xClose(file_);
  }
  // Freed last, as the VFS may use the names until xClose returns.
  sqlite3_free_filename(names_);
}

std::unique_ptr<VfsFile> VfsFile::Open(const std::string& database, Kind kind, std::string* error) {
  sqlite3_vfs* vfs = sqlite3_vfs_find(nullptr);
  const std::string journal = database + "-journal";
  const std::string wal = database + "-wal";
  sqlite3_filename names =
      vfs != nullptr
          ? sqlite3_create_filename(database.c_str(), journal.c_str(), wal.c_str(), 0, nullptr)
          : nullptr;
  if (names == nullptr) {
    *error = database + ": " + (vfs == nullptr ? "SQLite has no file system" : "out of memory");
    return nullptr;
  }
  // From here the object owns the names, so an early return below frees them.
  std::unique_ptr<VfsFile> file(new VfsFile(vfs, names));
  sqlite3_filename name = names;
  // Without SQLITE_OPEN_CREATE, a missing database fails to open and is not made.
  int flags = SQLITE_OPEN_MAIN_DB | SQLITE_OPEN_READWRITE;
  file->name_ = database;
  if (kind == Kind::kWal) {
    name = sqlite3_filename_wal(names);
    flags = SQLITE_OPEN_WAL | SQLITE_OPEN_READONLY;
    file->name_ = wal;
  } else if (kind == Kind::kJournal) {
    name = sqlite3_filename_journal(names);
    flags = SQLITE_OPEN_MAIN_JOURNAL | SQLITE_OPEN_READONLY;
    file->name_ = journal;
  }
  auto* opening = reinterpret_cast<sqlite3_file*>(file->storage_.get());
  int opened = 0;
  // Cleared so that an errno left by an earlier call is not reported as the cause of this one's
  // failure.
  errno = 0;
  const int rc = vfs->xOpen(vfs, name, opening, flags, &opened);
  if (opening->pMethods != nullptr) {
    file->file_ = opening;  // to be closed, even after a failed open
  }
  if (!file->Succeeded(rc, "open", error)) {
    return nullptr;
  }
  return file;
}

bool VfsFile::Succeeded(int rc, const char* what, std::string* error) const {
  if (rc == SQLITE_OK) {
    return true;
  }
  const int system_error =
      vfs_->xGetLastError != nullptr ? vfs_->xGetLastError(vfs_, 0, nullptr) : 0;
  *error = fmt::format("{}: {} failed: {}", name_, what, sqlite3_errstr(rc));
  if (system_error != 0) {
    *error += fmt::format(": {}", std::strerror(system_error));
  }
  return false;
}

std::optional<int64_t> VfsFile::Size(std::string* error) {
  sqlite3_int64 size = 0;
  errno = 0;
  if (!Succeeded(file_->pMethods->xFileSize(file_, &size), "reading the size", error)) {
    return std::nullopt;
  }
  return size;
}

bool VfsFile::Read(uint64_t offset, std::span<uint8_t> into, std::string* error) {
  errno = 0;
  const int rc = file_->pMethods->xRead(file_, into.data(), static_cast<int>(into.size()),
                                        static_cast<sqlite3_int64>(offset));
  // SQLite zero-fills the rest of the buffer here, which must not pass for data: 4096 bytes wanted
  // at offset 4096 of a 6000-byte file end in "ends before byte 8192".
  if (rc == SQLITE_IOERR_SHORT_READ) {
    *error = fmt::format("{}: ends before byte {}", name_, offset + into.size());
    return false;
  }
  return Succeeded(rc, "reading", error);
}

VfsFile::Locking VfsFile::Lock(int level, std::string* error) {
  errno = 0;
  const int rc = file_->pMethods->xLock(file_, level);
  if (rc == SQLITE_OK) {
    // Set only on success: when EXCLUSIVE is refused after RESERVED, lock_ stays at RESERVED, and
    // Unlock still drops that and any pending lock.
    lock_ = level;
    return Locking::kTaken;
  }
  if ((rc & 0xff) == SQLITE_BUSY) {
    return Locking::kBusy;
  }
  Succeeded(rc, "locking", error);
  return Locking::kFailed;
}

void VfsFile::Unlock() {
  if (lock_ != SQLITE_LOCK_NONE) {
    file_->pMethods->xUnlock(file_, SQLITE_LOCK_NONE);
    lock_ = SQLITE_LOCK_NONE;
  }
}

std::optional<bool> VfsFile::Moved(std::string* error) {
  int moved = 0;
  errno = 0;
  const int rc = file_->pMethods->xFileControl(file_, SQLITE_FCNTL_HAS_MOVED, &moved);
  if (rc == SQLITE_NOTFOUND) {
    return false;  // a file system that cannot tell; the names are checked on their own too
  }
  if (!Succeeded(rc, "looking at its name", error)) {
    return std::nullopt;
  }
  return moved != 0;
}

}  // namespace kiln::online::store
