// A VFS over SQLite's default one, made the default while it lives, that fails the calls a
// test chooses: the store's I/O failing without a disk that fails.
#pragma once

#include <sqlite3.h>

#include <atomic>

namespace kiln::online::fixture {

class FailingVfs {
 public:
  enum class Call { kRead, kLock, kShmMap };

  FailingVfs();
  ~FailingVfs();
  FailingVfs(const FailingVfs&) = delete;
  FailingVfs& operator=(const FailingVfs&) = delete;

  // The next `count` calls of `call`, on any file, fail with `code`.
  void FailNext(Call call, int count, int code);
  // How many calls failed so far.
  int failed() const { return failed_.load(); }

  sqlite3_vfs* real() const { return real_; }
  // Whether this call fails now; counts it when it does.
  bool Fails(Call call, int* code);

 private:
  sqlite3_vfs* real_;
  sqlite3_vfs vfs_{};
  std::atomic<Call> call_{Call::kRead};
  std::atomic<int> left_{0};
  std::atomic<int> code_{SQLITE_IOERR};
  std::atomic<int> failed_{0};
};

}  // namespace kiln::online::fixture
