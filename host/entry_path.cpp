/*
 * Turns the title's own path text into a host path, then looks for that file on a disk where
 * letter case may matter. Only the file name is matched loosely; the folder must exist as spelled.
 */
#include "host/entry_path.h"

#include <algorithm>
#include <system_error>

#include "kiln/base/string_util.h"

namespace kiln {

std::filesystem::path EntryImagePath(const std::filesystem::path& game_data_root,
                                     std::string entry) {
  // The prefixes are tested before the slashes are turned, as they end in a backslash:
  // "game:\data\a.bin" becomes data/a.bin under the root.
  if (entry.starts_with("game:\\")) {
    entry.erase(0, 6);
  } else if (entry.starts_with("d:\\")) {
    entry.erase(0, 3);
  }
  std::replace(entry.begin(), entry.end(), '\\', '/');
  return game_data_root / entry;
}

std::optional<std::filesystem::path> FindEntryImage(const std::filesystem::path& wanted) {
  std::error_code ec;
  if (std::filesystem::is_regular_file(wanted, ec)) {
    return wanted;
  }
  const std::filesystem::path folder = wanted.parent_path();
  if (!std::filesystem::is_directory(folder, ec)) {
    return std::nullopt;
  }
  const std::string wanted_name = wanted.filename().string();
  // With an error code, a folder that cannot be opened gives an empty walk, not an exception, and
  // the result is nullopt.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    // A symbolic link needs a status query to tell whether it names a regular file.
    if (!entry.is_regular_file(ec)) {
      continue;
    }
    if (string::utf8_equal_case(entry.path().filename().string(), wanted_name)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

}  // namespace kiln
