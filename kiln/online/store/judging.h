// The judging of a store's files (online.db and its journals) as they lie. It reads them in
// place and writes nothing: it takes SQLite's exclusive lock on the database file, as a
// writing connection does, so no other connection reads or writes the store meanwhile;
// reads the WAL's frames itself; and lets an in-memory connection check the database those
// make up. SQLite never opens the files for it, since opening them rebuilds the -shm,
// deletes a WAL beside an empty database file, and closing the last connection checkpoints
// the WAL and deletes it with the -shm.
//
// The verdict stands for the files judged, and only while the database file locked is the
// one at the store's name: one that another run moved while this one waited for its lock is
// let go and the store judged again, and so is one whose set-aside a run was cut short in,
// once that set-aside is ended. An empty database file is judged under the lock too, as
// another run may be making the store in it; a missing one leaves nothing to lock, and no
// SQLite program is using such a store, as SQLite makes the database file before anything.
#pragma once

#include <filesystem>
#include <memory>
#include <optional>
#include <string>

#include "kiln/online/store/found_files.h"
#include "kiln/online/store/set_aside.h"
#include "kiln/online/store/start_wait.h"
#include "kiln/online/store/verdict.h"
#include "kiln/online/store/vfs_file.h"

namespace kiln::online::store {

struct Judging {
  Verdict verdict;
  // The database file judged, locked as a writing connection locks it until this goes, so a
  // damaged store is set aside before any other program can open it; none where no file was
  // there to lock, or where it was not judged.
  std::unique_ptr<VfsFile> lock;
  // The files the verdict is on; none where it is on no file (kHeld, kUnusable, kUnjudged).
  std::optional<FoundFiles> found;
  // kUnjudged as another program has the store open: a run's own reading of it that finds
  // it damaged waits for that program and judges it again, as nothing may write over it.
  bool open_elsewhere = false;
  // Why a store judged damaged may not be moved (another program kept it open for as long
  // as the run waits).
  std::optional<std::string> unmovable;
  // A set-aside that a run was cut short in, ended before judging.
  std::optional<SetAsideSet> finished;
};

// Waits through `wait` while another program holds the database locked so it cannot be
// read, or has it open while the files hold saved data that a write would go over. Too
// little memory or threads, like any other failure to read it, leaves the store unjudged.
Judging JudgeStore(const std::filesystem::path& path, StartWait& wait);

// For tests: called each time a run's judging has let go of the files, before SQLite opens
// them for the run (where the judging let the run go on), so another connection can act
// there.
using JudgedHook = void (*)();
void SetJudgedHook(JudgedHook hook);
// Calls the hook set, if any.
void Judged();

}  // namespace kiln::online::store
