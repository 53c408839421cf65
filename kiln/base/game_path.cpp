/*
 * Turns console paths into host files. LookUp does the work: it strips the device, splits the rest
 * into components and walks down from the root, matching one component per step. ResolveGamePath
 * keeps just the file found, while GameFileName also uses the reason for a mismatch to word a
 * message. GamePathUnderRoot skips the lookup and supplies the path shown when nothing is found.
 */
#include "kiln/base/game_path.h"

#include <algorithm>
#include <string>
#include <system_error>
#include <vector>

#include <fmt/format.h>

#include "kiln/base/string_util.h"

namespace kiln {
namespace {

constexpr std::string_view kDevices[] = {"game:\\", "d:\\"};

std::string_view WithoutDevice(std::string_view path) {
  for (std::string_view device : kDevices) {
    if (path.starts_with(device)) {
      return path.substr(device.size());
    }
  }
  return path;
}

std::string WithSeparator(std::string_view path, char from, char to) {
  std::string text(path);
  std::replace(text.begin(), text.end(), from, to);
  return text;
}

// The components between separators ('\' or '/'); none when one is empty, "." or "..".
std::optional<std::vector<std::string>> SplitComponents(std::string_view path) {
  std::vector<std::string> components;
  size_t begin = 0;
  // Running until begin passes the size lets an empty path or a trailing separator yield an empty
  // component, which is refused. For "audio\sfx.wbk" begin goes 0, 6, 14 and stops past the size
  // of 13.
  while (begin <= path.size()) {
    size_t end = path.find_first_of("\\/", begin);
    if (end == std::string_view::npos) {
      end = path.size();
    }
    std::string_view component = path.substr(begin, end - begin);
    if (component.empty() || component == "." || component == "..") {
      return std::nullopt;
    }
    components.emplace_back(component);
    begin = end + 1;
  }
  return components;
}

// A missing entry or a failed query counts as not wanted.
bool IsWanted(const std::filesystem::path& path, bool folder) {
  std::error_code ec;
  // A symbolic link needs a status query to tell what it names.
  return folder ? std::filesystem::is_directory(path, ec)
                : std::filesystem::is_regular_file(path, ec);
}

std::optional<std::filesystem::path> MatchComponent(const std::filesystem::path& folder,
                                                    const std::string& name, bool wantFolder) {
  // The exact name wins, so of two files differing in case alone the one asked for is found.
  std::filesystem::path exact = folder / name;
  if (IsWanted(exact, wantFolder)) {
    return exact;
  }
  std::error_code ec;
  // A folder that cannot be opened gives no entries. Where several names match, the first in the
  // directory's unspecified order is taken.
  for (const auto& entry : std::filesystem::directory_iterator(folder, ec)) {
    if (string::utf8_equal_case(entry.path().filename().string(), name) &&
        IsWanted(entry.path(), wantFolder)) {
      return entry.path();
    }
  }
  return std::nullopt;
}

struct Lookup {
  std::optional<std::filesystem::path> found;
  // Where no entry of the kind wanted matched but one of the other kind did: that one, in
  // words ("/data/audio is a file, not a folder").
  std::optional<std::string> wrong_kind;
};

Lookup LookUp(const std::filesystem::path& game_data_root, std::string_view path) {
  std::optional<std::vector<std::string>> components = SplitComponents(WithoutDevice(path));
  if (!components) {
    return {};
  }
  // Checked apart, since the walk below tests what lies under the root, not the root itself.
  if (!IsWanted(game_data_root, true)) {
    if (IsWanted(game_data_root, false)) {
      return {std::nullopt, game_data_root.string() + " is a file, not a folder"};
    }
    return {};
  }
  std::filesystem::path found = game_data_root;
  for (size_t i = 0; i < components->size(); ++i) {
    const bool last = i + 1 == components->size();
    std::optional<std::filesystem::path> next = MatchComponent(found, (*components)[i], !last);
    if (!next) {
      // Passing last instead of !last asks for the other kind: for "audio\sfx.wbk" the first step
      // wants a folder, and this retry finds a plain file named audio. The match only explains the
      // failure; the walk still ends here.
      if (std::optional<std::filesystem::path> other =
              MatchComponent(found, (*components)[i], last)) {
        return {std::nullopt,
                other->string() + (last ? " is a folder, not a file" : " is a file, not a folder")};
      }
      return {};
    }
    found = std::move(*next);
  }
  return {std::move(found), std::nullopt};
}

}  // namespace

std::filesystem::path GamePathUnderRoot(const std::filesystem::path& game_data_root,
                                        std::string_view path) {
  return game_data_root / WithSeparator(WithoutDevice(path), '\\', '/');
}

std::optional<std::filesystem::path> ResolveGamePath(const std::filesystem::path& game_data_root,
                                                     std::string_view path) {
  return LookUp(game_data_root, path).found;
}

std::string GameFileName(const std::filesystem::path& game_data_root, std::string_view path) {
  // The console names a file on a device; a bare path lies on the game's.
  const bool on_device = WithoutDevice(path).size() != path.size();
  // "audio/sfx.wbk" becomes "game:\audio\sfx.wbk", while a path that starts with "d:\" keeps its
  // device.
  const std::string console_name =
      (on_device ? "" : std::string(kDevices[0])) + WithSeparator(path, '/', '\\');
  const Lookup lookup = LookUp(game_data_root, path);
  const std::filesystem::path host = lookup.found.value_or(GamePathUnderRoot(game_data_root, path));
  if (lookup.wrong_kind) {
    return fmt::format("{} (looked for as {}; {})", console_name, host.string(),
                       *lookup.wrong_kind);
  }
  return fmt::format("{} (looked for as {})", console_name, host.string());
}

}  // namespace kiln
