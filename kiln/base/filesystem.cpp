/*
 * Finds the program's and the user's folders, with fallbacks where the system gives no answer, and
 * replaces files through a temporary one.
 */
#include <cstdlib>
#include <fstream>
#include <system_error>

#include <pwd.h>
#include <unistd.h>

#include "kiln/base/filesystem.h"

namespace kiln::filesystem {

std::filesystem::path GetExecutableFolder() {
  std::error_code ec;
  std::filesystem::path exe = std::filesystem::read_symlink("/proc/self/exe", ec);
  if (ec) {
    return std::filesystem::current_path();
  }
  return exe.parent_path();
}

std::filesystem::path GetUserFolder() {
  const char* xdg = std::getenv("XDG_DATA_HOME");
  // A relative value is ignored, like an unset one.
  if (xdg != nullptr && xdg[0] == '/') {
    return std::filesystem::path(xdg);
  }
  const char* home = std::getenv("HOME");
  if (home == nullptr || home[0] == '\0') {
    const passwd* entry = getpwuid(getuid());
    // With no HOME and no password entry, the result is /tmp/.local/share.
    home = entry != nullptr ? entry->pw_dir : "/tmp";
  }
  return std::filesystem::path(home) / ".local" / "share";
}

bool WriteFileAtomically(const std::filesystem::path& path, std::string_view contents,
                         std::string* error) {
  std::filesystem::path temporary = path;
  // Appended to the whole name, so save.bin goes through save.bin.tmp in the same folder, where a
  // rename can replace it in one step.
  temporary += ".tmp";
  {
    std::ofstream out(temporary, std::ios::binary | std::ios::trunc);
    out.write(contents.data(), static_cast<std::streamsize>(contents.size()));
    // Closed before the check, so that a failed flush shows in the stream's state.
    out.close();
    if (!out) {
      if (error) {
        *error = "cannot write " + temporary.string();
      }
      return false;
    }
  }
  std::error_code ec;
  std::filesystem::rename(temporary, path, ec);
  if (ec) {
    if (error) {
      *error = "cannot replace " + path.string() + ": " + ec.message();
    }
    std::filesystem::remove(temporary, ec);
    return false;
  }
  return true;
}

}  // namespace kiln::filesystem
