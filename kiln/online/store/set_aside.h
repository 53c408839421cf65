// Moving a damaged store out of the way as it is, and clearing what earlier versions'
// start-up check could leave behind.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <vector>

namespace kiln::online::store {

// Moves the files of the store at `path` (the real file, not a link to it), as they are, to
// one free set of names, online.db.damaged-<UTC time> with their endings: all of them or,
// when a rename fails, none, so that no journal stays behind to be dropped or replayed into
// the new store. The names they went to, in the order of kStoreFileSuffixes; none, with
// `error` set, when they stay where they were.
std::optional<std::vector<std::string>> SetAside(const std::filesystem::path& path,
                                                 std::string* error);

// Removes the online.db.check-XXXXXX folders, copies of the store that earlier versions
// judged and left behind when a run was killed meanwhile; the names of those removed.
std::vector<std::string> RemoveLeftoverChecks(const std::filesystem::path& path);

}  // namespace kiln::online::store
