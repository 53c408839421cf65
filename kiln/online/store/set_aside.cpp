#include "kiln/online/store/set_aside.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <array>
#include <cctype>
#include <cerrno>
#include <cstdio>
#include <cstring>
#include <ctime>
#include <system_error>

#include "kiln/online/store/location.h"

namespace kiln::online::store {
namespace {

constexpr size_t kCheckSuffixLength = 6;  // mkdtemp's XXXXXX

// The database file last: see set_aside.h.
constexpr std::array<StoreFile, 4> kMoveOrder = {kWal, kJournal, kShm, kDatabase};

SetAsideMomentHook moment_hook = nullptr;

void Moment(int moment) {
  if (moment_hook != nullptr) {
    moment_hook(moment);
  }
}

std::string UtcStamp() {
  const std::time_t now = std::time(nullptr);
  std::tm utc{};
  gmtime_r(&now, &utc);
  std::array<char, 32> text{};
  std::strftime(text.data(), text.size(), "%Y%m%dT%H%M%SZ", &utc);
  return text.data();
}

bool IsLeftoverCheck(const std::string& name, const std::string& prefix) {
  return name.size() == prefix.size() + kCheckSuffixLength && name.starts_with(prefix) &&
         std::all_of(name.begin() + static_cast<ptrdiff_t>(prefix.size()), name.end(),
                     [](unsigned char c) { return std::isalnum(c) != 0; });
}

bool There(const std::string& name) {
  struct stat status {};
  return ::lstat(name.c_str(), &status) == 0;
}

std::string Name(const std::filesystem::path& path, StoreFile which) {
  return path.string() + kStoreFileSuffixes[which];
}

std::string InProgress(const std::filesystem::path& path) {
  return path.string() + ".setting-aside";
}

std::string InSet(const std::filesystem::path& folder, const std::filesystem::path& path,
                  StoreFile which) {
  return (folder / path.filename()).string() + kStoreFileSuffixes[which];
}

// A name taken by a set, of this version's or of files an earlier version set aside.
bool Taken(const std::string& base) {
  return std::any_of(kStoreFileSuffixes.begin(), kStoreFileSuffixes.end(),
                     [&base](const char* suffix) { return There(base + suffix); });
}

// Renames `from` to `to` where nothing is at `to`; 0, or the system's error.
int MoveNoReplace(const std::string& from, const std::string& to) {
  if (::renameat2(AT_FDCWD, from.c_str(), AT_FDCWD, to.c_str(), RENAME_NOREPLACE) == 0) {
    return 0;
  }
  if (errno != EINVAL && errno != ENOSYS) {
    return errno;
  }
  // A file system that cannot refuse to replace: the name is looked at first.
  if (There(to)) {
    return EEXIST;
  }
  return ::rename(from.c_str(), to.c_str()) == 0 ? 0 : errno;
}

// Makes what was renamed in `folder` last through a power cut; a file system that cannot is
// left to its own order.
void SyncFolder(const std::filesystem::path& folder) {
  const int fd = ::open(folder.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
  if (fd >= 0) {
    ::fsync(fd);
    ::close(fd);
  }
}

// Moves the files of `moved` back from the set's folder to their names, and removes the
// folder; what stays in it is added to `error`.
void PutBack(const std::filesystem::path& path, const std::string& folder,
             const std::vector<StoreFile>& moved, std::string* error) {
  for (auto back = moved.rbegin(); back != moved.rend(); ++back) {
    const std::string name = Name(path, *back);
    const std::string in_set = InSet(folder, path, *back);
    if (const int failure = MoveNoReplace(in_set, name); failure != 0) {
      *error += fmt::format("; {} stays at {} ({})", name, in_set, std::strerror(failure));
    }
  }
  ::rmdir(folder.c_str());
}

// Names the folder being filled as a set, under the first free name for the time now. None
// where that fails: with `error` set, or empty where another run named it meanwhile.
std::optional<std::filesystem::path> NameSet(const std::filesystem::path& path,
                                             const std::string& folder, std::string* error) {
  const std::string stamp = UtcStamp();
  std::string name = path.string() + ".damaged-" + stamp;
  for (int n = 2;; ++n) {
    if (!Taken(name)) {
      const int failure = MoveNoReplace(folder, name);
      if (failure == 0) {
        SyncFolder(path.parent_path());
        return name;
      }
      if (failure == ENOENT) {
        return std::nullopt;
      }
      if (failure != EEXIST) {
        *error = fmt::format("{}: {}", folder, std::strerror(failure));
        return std::nullopt;
      }
    }
    name = path.string() + ".damaged-" + stamp + "-" + std::to_string(n);
  }
}

SetAsideSet InNamedSet(const std::filesystem::path& folder, const std::filesystem::path& path) {
  SetAsideSet set{folder, {}};
  for (size_t which = 0; which < kStoreFileSuffixes.size(); ++which) {
    if (There(InSet(folder, path, static_cast<StoreFile>(which)))) {
      set.files.push_back(path.filename().string() + kStoreFileSuffixes[which]);
    }
  }
  return set;
}

SetAsideResult Outcome(SetAsideResult::Outcome outcome, std::string error = {}) {
  SetAsideResult result;
  result.outcome = outcome;
  result.error = std::move(error);
  return result;
}

}  // namespace

SetAsideResult SetAside(const std::filesystem::path& path, const FoundFiles& found,
                        VfsFile* database) {
  // A database file whose name SQLite cannot look at counts as moved: judged again.
  const auto unchanged = [&found, database](StoreFile which) {
    if (!found.Unchanged(which)) {
      return false;
    }
    std::string unused;
    const std::optional<bool> moved = which == kDatabase && database != nullptr
                                          ? database->Moved(&unused)
                                          : std::optional<bool>(false);
    return moved.has_value() && !*moved;
  };
  if (!std::all_of(kMoveOrder.begin(), kMoveOrder.end(), unchanged)) {
    return Outcome(SetAsideResult::Outcome::kChanged);
  }
  Moment(0);
  const std::string folder = InProgress(path);
  if (::mkdir(folder.c_str(), 0777) != 0) {
    const int failure = errno;
    struct stat status {};
    if (failure == EEXIST && ::lstat(folder.c_str(), &status) == 0 && S_ISDIR(status.st_mode)) {
      // Another run is setting the same files aside, where there was no database file to
      // lock between them: the judging ends that set-aside before it looks again.
      return Outcome(SetAsideResult::Outcome::kChanged);
    }
    return Outcome(SetAsideResult::Outcome::kFailed,
                   failure == EEXIST ? folder + " is in the way, and not a folder"
                                     : fmt::format("{}: {}", folder, std::strerror(failure)));
  }
  SyncFolder(path.parent_path());
  Moment(1);
  int moment = 2;
  std::string error;
  std::vector<StoreFile> moved;
  for (StoreFile which : kMoveOrder) {
    if (!found.file(which).there) {
      continue;
    }
    if (!unchanged(which)) {
      PutBack(path, folder, moved, &error);
      return error.empty() ? Outcome(SetAsideResult::Outcome::kChanged)
                           : Outcome(SetAsideResult::Outcome::kFailed,
                                     Name(path, which) + " changed meanwhile" + error);
    }
    const int failure = MoveNoReplace(Name(path, which), InSet(folder, path, which));
    if (failure == ENOENT) {
      // Gone from its name just after the look: another run is ending this very set-aside,
      // and moves the rest into the same set.
      return Outcome(SetAsideResult::Outcome::kChanged);
    }
    if (failure != 0) {
      error = fmt::format("{}: {}", Name(path, which), std::strerror(failure));
      PutBack(path, folder, moved, &error);
      return Outcome(SetAsideResult::Outcome::kFailed, error);
    }
    moved.push_back(which);
    Moment(moment++);
  }
  SyncFolder(folder);
  const std::optional<std::filesystem::path> named = NameSet(path, folder, &error);
  if (!named) {
    if (error.empty()) {
      return Outcome(SetAsideResult::Outcome::kChanged);  // named by another run ending it
    }
    PutBack(path, folder, moved, &error);
    return Outcome(SetAsideResult::Outcome::kFailed, error);
  }
  Moment(moment);
  SetAsideResult result = Outcome(SetAsideResult::Outcome::kMoved);
  result.set = InNamedSet(*named, path);
  return result;
}

std::optional<std::string> CutShortSetAside(const std::filesystem::path& path) {
  std::string folder = InProgress(path);
  struct stat status {};
  if (::lstat(folder.c_str(), &status) != 0 || !S_ISDIR(status.st_mode)) {
    return std::nullopt;
  }
  return folder;
}

Finishing FinishCutShort(const std::filesystem::path& path) {
  const std::string folder = InProgress(path);
  Finishing finishing;
  if (!There(InSet(folder, path, kDatabase))) {
    for (StoreFile which : kMoveOrder) {
      const std::string in_set = InSet(folder, path, which);
      if (There(in_set)) {
        continue;
      }
      const int failure = MoveNoReplace(Name(path, which), in_set);
      if (failure != 0 && failure != ENOENT) {
        finishing.error = fmt::format("{}: {}", Name(path, which), std::strerror(failure));
        return finishing;
      }
    }
    SyncFolder(folder);
  }
  if (const std::optional<std::filesystem::path> named = NameSet(path, folder, &finishing.error)) {
    finishing.set = InNamedSet(*named, path);
  }
  return finishing;
}

void SetSetAsideMomentHook(SetAsideMomentHook hook) {
  moment_hook = hook;
}

std::vector<std::string> RemoveLeftoverChecks(const std::filesystem::path& path) {
  const std::string prefix = path.filename().string() + ".check-";
  std::vector<std::filesystem::path> found;
  std::error_code ec;
  for (std::filesystem::directory_iterator entry(path.parent_path(), ec), end; !ec && entry != end;
       entry.increment(ec)) {
    std::error_code type_ec;
    if (IsLeftoverCheck(entry->path().filename().string(), prefix) &&
        entry->symlink_status(type_ec).type() == std::filesystem::file_type::directory) {
      found.push_back(entry->path());
    }
  }
  std::vector<std::string> removed;
  for (const std::filesystem::path& folder : found) {
    std::filesystem::remove_all(folder, ec);
    if (!ec) {
      removed.push_back(folder.string());
    }
  }
  return removed;
}

}  // namespace kiln::online::store
