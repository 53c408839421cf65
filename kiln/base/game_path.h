// Finding the title's files under the game data folder: the title names them by console
// paths ("game:\audio\Sounds.wbk"), the folder keeps them under host names whose letter
// case may differ.
#pragma once

#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

namespace kiln {

// The path with its "game:\" (else "d:\") prefix removed and backslashes turned into
// slashes, under the game data root, as written: no lookup.
std::filesystem::path GamePathUnderRoot(const std::filesystem::path& game_data_root,
                                        std::string_view path);

// The regular file the path names under the root: each component is taken as it is when
// it exists, else the first entry of its folder whose name matches ignoring letter case
// (folders for the leading components, a regular file for the last). Empty, "." and ".."
// components are refused, so a path never leaves the root. None when nothing matches.
std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& game_data_root,
                                                     std::string_view path);

// A game data file as messages name it: its console name and the host file it was looked
// for as (the one found in another letter case, else the path as written), for example
// "game:\audio\sfx.wbk (looked for as /data/audio/sfx.wbk)". Where a part of the path is of
// the wrong kind, it says so: "(looked for as /data/audio/sfx.wbk; /data/audio is a file, not
// a folder)".
std::string GameFileName(const std::filesystem::path& game_data_root, std::string_view path);

}  // namespace kiln
