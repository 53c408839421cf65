/*
 * Stands between SQLite and its default VFS, passing calls on and making chosen reads, locks and
 * shared-memory mappings fail. The constructor makes the shim the default, so a database opened
 * without naming a VFS goes through Open, which places a shim record before the real one and
 * installs kMethods. Later calls on the file reach their FailingVfs through that record, and the
 * three that can fail first ask Fails whether a failure set by FailNext is left. The object must
 * outlive the connections opened through it, as they keep pointers to it.
 */
#include "failing_vfs.h"

#include <cstddef>

namespace kiln::online::fixture {
namespace {

// `base` must stay the first member: SQLite knows the record only as a sqlite3_file at its start,
// and Real and Owner cast that pointer back.
struct ShimFile {
  sqlite3_file base;
  FailingVfs* owner;
  sqlite3_file* real;  // the real VFS's record, right behind this one
};

sqlite3_file* Real(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file)->real;
}

FailingVfs* Owner(sqlite3_file* file) {
  return reinterpret_cast<ShimFile*>(file)->owner;
}

// Closes the real file only; the memory of both records belongs to SQLite.
int Close(sqlite3_file* file) {
  return Real(file)->pMethods->xClose(Real(file));
}

// A failed read leaves `data` and the real file untouched. Fails sets `code` only when it returns
// true.
int Read(sqlite3_file* file, void* data, int amount, sqlite3_int64 offset) {
  int code = SQLITE_OK;
  if (Owner(file)->Fails(FailingVfs::Call::kRead, &code)) {
    return code;
  }
  return Real(file)->pMethods->xRead(Real(file), data, amount, offset);
}

int Write(sqlite3_file* file, const void* data, int amount, sqlite3_int64 offset) {
  return Real(file)->pMethods->xWrite(Real(file), data, amount, offset);
}

int Truncate(sqlite3_file* file, sqlite3_int64 size) {
  return Real(file)->pMethods->xTruncate(Real(file), size);
}

int Sync(sqlite3_file* file, int flags) {
  return Real(file)->pMethods->xSync(Real(file), flags);
}

int FileSize(sqlite3_file* file, sqlite3_int64* size) {
  return Real(file)->pMethods->xFileSize(Real(file), size);
}

// A failure here never reaches the real VFS, so the lock level held before stays as it was.
int Lock(sqlite3_file* file, int level) {
  int code = SQLITE_OK;
  if (Owner(file)->Fails(FailingVfs::Call::kLock, &code)) {
    return code;
  }
  return Real(file)->pMethods->xLock(Real(file), level);
}

int Unlock(sqlite3_file* file, int level) {
  return Real(file)->pMethods->xUnlock(Real(file), level);
}

int CheckReservedLock(sqlite3_file* file, int* out) {
  return Real(file)->pMethods->xCheckReservedLock(Real(file), out);
}

int FileControl(sqlite3_file* file, int op, void* arg) {
  return Real(file)->pMethods->xFileControl(Real(file), op, arg);
}

int SectorSize(sqlite3_file* file) {
  return Real(file)->pMethods->xSectorSize(Real(file));
}

int DeviceCharacteristics(sqlite3_file* file) {
  return Real(file)->pMethods->xDeviceCharacteristics(Real(file));
}

// SQLite maps the index of its write-ahead log through this call, so a failure here strikes
// connections in WAL mode.
int ShmMap(sqlite3_file* file, int region, int size, int extend, void volatile** out) {
  int code = SQLITE_OK;
  if (Owner(file)->Fails(FailingVfs::Call::kShmMap, &code)) {
    return code;
  }
  return Real(file)->pMethods->xShmMap(Real(file), region, size, extend, out);
}

int ShmLock(sqlite3_file* file, int offset, int n, int flags) {
  return Real(file)->pMethods->xShmLock(Real(file), offset, n, flags);
}

void ShmBarrier(sqlite3_file* file) {
  Real(file)->pMethods->xShmBarrier(Real(file));
}

int ShmUnmap(sqlite3_file* file, int delete_flag) {
  return Real(file)->pMethods->xShmUnmap(Real(file), delete_flag);
}

// No memory-mapped pages: every read goes through Read.
int Fetch(sqlite3_file*, sqlite3_int64, int, void** out) {
  *out = nullptr;
  // Success with a null page tells SQLite that nothing is mapped, and it turns to xRead.
  return SQLITE_OK;
}

int Unfetch(sqlite3_file*, sqlite3_int64, void*) {
  return SQLITE_OK;
}

// The entries go by position, in the order of SQLite's struct. Version 3 is needed for xFetch and
// xUnfetch to be used at all, and the shared-memory methods need at least 2.
constexpr sqlite3_io_methods kMethods = {3,
                                         &Close,
                                         &Read,
                                         &Write,
                                         &Truncate,
                                         &Sync,
                                         &FileSize,
                                         &Lock,
                                         &Unlock,
                                         &CheckReservedLock,
                                         &FileControl,
                                         &SectorSize,
                                         &DeviceCharacteristics,
                                         &ShmMap,
                                         &ShmLock,
                                         &ShmBarrier,
                                         &ShmUnmap,
                                         &Fetch,
                                         &Unfetch};

int Open(sqlite3_vfs* vfs, sqlite3_filename name, sqlite3_file* file, int flags, int* out) {
  auto* owner = static_cast<FailingVfs*>(vfs->pAppData);
  sqlite3_vfs* real_vfs = owner->real();
  auto* shim = reinterpret_cast<ShimFile*>(file);
  shim->owner = owner;
  // The first byte after the shim's own record; szOsFile has reserved the room for it.
  shim->real = reinterpret_cast<sqlite3_file*>(shim + 1);
  const int rc = real_vfs->xOpen(real_vfs, name, shim->real, flags, out);
  // SQLite closes a file whose open failed if its methods are set. Following the real record keeps
  // xClose from reaching a real file that has no methods.
  shim->base.pMethods = shim->real->pMethods != nullptr ? &kMethods : nullptr;
  return rc;
}

// The forwarding calls below pass this VFS as the first argument too, as its methods expect their
// own record and not the shim's.
sqlite3_vfs* RealOf(sqlite3_vfs* vfs) {
  return static_cast<FailingVfs*>(vfs->pAppData)->real();
}

int Delete(sqlite3_vfs* vfs, const char* name, int sync_dir) {
  return RealOf(vfs)->xDelete(RealOf(vfs), name, sync_dir);
}

int Access(sqlite3_vfs* vfs, const char* name, int flags, int* out) {
  return RealOf(vfs)->xAccess(RealOf(vfs), name, flags, out);
}

int FullPathname(sqlite3_vfs* vfs, const char* name, int size, char* out) {
  return RealOf(vfs)->xFullPathname(RealOf(vfs), name, size, out);
}

int Randomness(sqlite3_vfs* vfs, int size, char* out) {
  return RealOf(vfs)->xRandomness(RealOf(vfs), size, out);
}

int Sleep(sqlite3_vfs* vfs, int microseconds) {
  return RealOf(vfs)->xSleep(RealOf(vfs), microseconds);
}

int CurrentTime(sqlite3_vfs* vfs, double* out) {
  return RealOf(vfs)->xCurrentTime(RealOf(vfs), out);
}

int GetLastError(sqlite3_vfs* vfs, int size, char* out) {
  return RealOf(vfs)->xGetLastError(RealOf(vfs), size, out);
}

int CurrentTimeInt64(sqlite3_vfs* vfs, sqlite3_int64* out) {
  return RealOf(vfs)->xCurrentTimeInt64(RealOf(vfs), out);
}

}  // namespace

FailingVfs::FailingVfs() : real_(sqlite3_vfs_find(nullptr)) {
  // SQLite looks at xCurrentTimeInt64 from version 2 on.
  vfs_.iVersion = 2;
  // SQLite allocates this many bytes per file, enough for the shim's record and the real one
  // behind it.
  vfs_.szOsFile = static_cast<int>(sizeof(ShimFile)) + real_->szOsFile;
  vfs_.mxPathname = real_->mxPathname;
  vfs_.zName = "failing";
  vfs_.pAppData = this;
  vfs_.xOpen = &Open;
  vfs_.xDelete = &Delete;
  vfs_.xAccess = &Access;
  vfs_.xFullPathname = &FullPathname;
  vfs_.xRandomness = &Randomness;
  vfs_.xSleep = &Sleep;
  vfs_.xCurrentTime = &CurrentTime;
  vfs_.xGetLastError = &GetLastError;
  vfs_.xCurrentTimeInt64 = &CurrentTimeInt64;
  // The 1 makes it the default. The real VFS was looked up before this, or the search would find
  // the shim itself.
  sqlite3_vfs_register(&vfs_, 1);
}

// Registering a VFS that is already known is allowed and makes it the default again.
FailingVfs::~FailingVfs() {
  sqlite3_vfs_unregister(&vfs_);
  sqlite3_vfs_register(real_, 1);
}

// Replaces what is left of an earlier request. `left_` is stored last, so a call that takes a
// failure from the new count also loads the new code.
void FailingVfs::FailNext(Call call, int count, int code) {
  call_ = call;
  code_ = code;
  left_ = count;
}

bool FailingVfs::Fails(Call call, int* code) {
  if (call != call_.load()) {
    return false;
  }
  // A failed exchange reloads `left`, so calls on several threads take one failure each and the
  // count stops at 0: with 2 left and three calls at once, two fail.
  for (int left = left_.load(); left > 0;) {
    if (left_.compare_exchange_weak(left, left - 1)) {
      *code = code_.load();
      ++failed_;
      return true;
    }
  }
  return false;
}

}  // namespace kiln::online::fixture
