// Moving a damaged store out of the way as it is, ending such a move that a run was cut short
// in, and clearing what earlier versions' start-up check could leave behind.
//
// A set is one folder beside the store's file, <file>.damaged-<UTC time>, holding the files
// under their own names. It is filled under the name <file>.setting-aside and named once
// whole; the database file moves last, so that while any of the files is still to move the
// database is at its name, locked, and no SQLite program opens the store without its
// journals. A run killed at any moment leaves the store as found, the one set whole, or the
// store split between its name and <file>.setting-aside, which the next run makes whole
// (FinishCutShort) before it judges anything. Earlier versions set a store aside as files
// named <file>.damaged-<UTC time> with the endings; those are left as they are.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

#include "kiln/online/store/found_files.h"
#include "kiln/online/store/vfs_file.h"

namespace kiln::online::store {

struct SetAsideSet {
  std::filesystem::path folder;
  std::vector<std::string> files;  // their names in it, in the order of kStoreFileSuffixes
};

struct SetAsideResult {
  enum class Outcome {
    kMoved,
    kChanged,  // a file at the store's name is not the one judged: nothing moved
    kFailed,   // a rename failed; `error` says why, and those moved were put back
  };
  Outcome outcome = Outcome::kFailed;
  SetAsideSet set;  // where kMoved
  std::string error;
};

// Moves the files `found` of the store at `path` (the real file, not a link to it), as they
// are, into a new set: all of them or, where a rename fails, none, so that no journal stays
// behind to be dropped or replayed into the new store. Before each rename the file at its
// name must be the one found there, and `database`, the judging's locked database file
// (null where none was there to lock), must still be at the store's name; where one is not,
// the store changed since it was judged and is left for the judging to look at again.
SetAsideResult SetAside(const std::filesystem::path& path, const FoundFiles& found,
                        VfsFile* database);

// The folder of a set-aside that a run was cut short in, where there is one.
std::optional<std::string> CutShortSetAside(const std::filesystem::path& path);

struct Finishing {
  // The set it ended in; none where another run named it meanwhile, or on a failure.
  std::optional<SetAsideSet> set;
  std::string error;  // why it cannot be ended; what moved stays moved
};

// Ends the set-aside that a run was cut short in, moving what it had not moved yet (every
// one of the store's files still at `path`, where the database file is not in the set yet)
// and naming the set. The caller holds the lock on the database file at `path`, where there
// is one.
Finishing FinishCutShort(const std::filesystem::path& path);

// For tests: called at each moment of a set-aside that a run can be killed between, with
// its number: 0 once the store is judged damaged and nothing has moved, 1 once the set's
// folder is made, then once after each file moved, and last once the set is named. The
// hook may end the process there.
using SetAsideMomentHook = void (*)(int moment);
void SetSetAsideMomentHook(SetAsideMomentHook hook);

// Removes the online.db.check-XXXXXX folders, copies of the store that earlier versions
// judged and left behind when a run was killed meanwhile; the names of those removed.
std::vector<std::string> RemoveLeftoverChecks(const std::filesystem::path& path);

}  // namespace kiln::online::store
