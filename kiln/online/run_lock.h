// The lock every run of the game holds on online.db.lock, beside the store's real file,
// for as long as it has the store open: exclusive while it judges the store and sets it up,
// shared after. A run that finds the lock held waits until the holder has set the store up,
// then uses the store beside it without judging it again.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

namespace kiln::online {

class RunLock {
 public:
  // Null, with `error` set, where the lock file cannot be made or locked.
  static std::unique_ptr<RunLock> Take(const std::filesystem::path& store, std::string* error);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // True while this run alone holds it: no other run has the store open.
  bool exclusive() const { return exclusive_; }
  // Lets other runs in once the store is set up.
  void Share();

 private:
  RunLock(int fd, bool exclusive) : fd_(fd), exclusive_(exclusive) {}

  int fd_;
  bool exclusive_;
};

}  // namespace kiln::online
