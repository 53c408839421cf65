// The lock every run of the game holds on online.db.lock beside the store's real file, for
// as long as it has the store open. It is two bytes of the file, locked as open-file
// locks: they belong to the open file, go with it when a run ends in any way, change from
// writing to reading at once, and work over NFS, where the file must be open for writing
// to be locked for writing.
// - The start byte is locked for writing while a run judges and opens the store, so that
//   runs start one at a time.
// - The open byte is locked for reading by every run that has the store open, and for
//   writing by the run that judges it.
// A run that holds the start byte and finds the open byte locked for reading knows another
// run has the store open after it was judged; finding it free, it knows no run has it open
// (they ended, were killed, or kept their saves in memory), and judges the store itself.
#pragma once

#include <filesystem>
#include <memory>
#include <string>

#include "kiln/online/store/start_wait.h"

namespace kiln::online::store {

class RunLock {
 public:
  enum class Outcome {
    kTaken,
    kTimedOut,  // another run held the start for as long as `wait` lasts
    kNone,      // the lock file cannot be opened or locked; `error` says why
  };
  struct Taking {
    Outcome outcome = Outcome::kNone;
    std::unique_ptr<RunLock> lock;  // set where taken
    std::string error;
  };

  // Waits through `wait` while another run starts on the store. A lock file this user may
  // not write is locked for reading alone: such a run cannot keep other runs out while it
  // judges the store, which SQLite's own lock then does.
  static Taking Take(const std::filesystem::path& store, StartWait& wait);
  ~RunLock();
  RunLock(const RunLock&) = delete;
  RunLock& operator=(const RunLock&) = delete;

  // True where no other run has the store open: this run judges it.
  bool alone() const { return alone_; }
  // The store is open in this run: lets the next run start, and use it as this one has it.
  void Opened();

 private:
  explicit RunLock(int fd) : fd_(fd) {}

  int fd_;
  bool alone_ = false;
};

}  // namespace kiln::online::store
