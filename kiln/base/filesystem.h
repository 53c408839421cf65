// Paths and files of the runtime.
#pragma once

#include <filesystem>
#include <string>
#include <string_view>

namespace kiln::filesystem {

// The folder that holds the running program.
std::filesystem::path GetExecutableFolder();

// The folder for the user's own data: $XDG_DATA_HOME, else ~/.local/share.
std::filesystem::path GetUserFolder();

// Writes the file through a temporary beside it and a rename, so a crash never leaves
// half a file.
bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error);

}  // namespace kiln::filesystem
