// Finding the title's entry image under the game data folder.
#pragma once

#include <filesystem>
#include <optional>
#include <string>

namespace kiln {

// The entry text with its "game:\" (else "d:\") prefix removed and backslashes turned
// into slashes, under the game data root.
std::filesystem::path EntryImagePath(const std::filesystem::path& game_data_root,
                                     std::string entry);

// The path itself when it is a regular file, else the first regular file in its folder
// whose name matches ignoring letter case.
std::optional<std::filesystem::path> FindEntryImage(const std::filesystem::path& wanted);

}  // namespace kiln
