// The judging of a store's files (online.db and its journals) as they lie. It reads them in
// place and writes nothing: it takes SQLite's exclusive lock on the database file, as a
// writing connection does, so no other connection reads or writes the store meanwhile;
// reads the WAL's frames itself; and lets an in-memory connection check the database those
// make up. SQLite never opens the files for it, since opening them rebuilds the -shm,
// deletes a WAL beside an empty database file, and closing the last connection checkpoints
// the WAL and deletes it with the -shm.
#pragma once

#include <filesystem>

#include "kiln/online/store/start_wait.h"
#include "kiln/online/store/verdict.h"

namespace kiln::online::store {

// Waits through `wait` while another program holds the database locked so it cannot be
// read. Too little memory or threads, like any other failure to read it, leaves the store
// unjudged.
Verdict JudgeStore(const std::filesystem::path& path, StartWait& wait);

}  // namespace kiln::online::store
