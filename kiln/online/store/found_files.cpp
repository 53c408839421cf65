/*
 * Records which file each store name led to, and later tells whether a name still leads there.
 * Look fills one entry per suffix and fails as a whole on the first fault; Unchanged compares a
 * fresh stat with that entry. The object owns the descriptors it holds, with -1 for none, and
 * moves pass them on so that each is closed once.
 */
#include "kiln/online/store/found_files.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <utility>

namespace kiln::online::store {
namespace {

bool HeldOpen(size_t which) {
  return which == kWal || which == kJournal;
}

}  // namespace

std::optional<FoundFiles> FoundFiles::Look(const std::filesystem::path& path, std::string* error) {
  FoundFiles found;
  found.path_ = path;
  for (size_t which = 0; which < kStoreFileSuffixes.size(); ++which) {
    const std::string name = path.string() + kStoreFileSuffixes[which];
    struct stat status {};
    int rc = -1;
    if (HeldOpen(which)) {
      // Not blocking: a pipe in a file's place is said, not waited on.
      found.held_[which] = ::open(name.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK | O_NOCTTY);
      if (found.held_[which] >= 0) {
        // Asks the descriptor, not the name, so the entry describes the very file held even if the
        // name is moved meanwhile.
        rc = ::fstat(found.held_[which], &status);
      }
    } else {
      rc = ::stat(name.c_str(), &status);
    }
    if (rc != 0) {
      if (errno == ENOENT) {
        // The entry keeps its defaults: not there, size 0.
        continue;
      }
      *error = fmt::format("{}: {}", name, std::strerror(errno));
      return std::nullopt;
    }
    if (!S_ISREG(status.st_mode)) {
      *error = name + " is not a file";
      return std::nullopt;
    }
    found.files_[which] = {true, status.st_dev, status.st_ino,
                           static_cast<uint64_t>(status.st_size)};
  }
  return found;
}

FoundFiles::~FoundFiles() {
  for (const int fd : held_) {
    if (fd >= 0) {
      ::close(fd);
    }
  }
}

FoundFiles::FoundFiles(FoundFiles&& other) noexcept
    : path_(std::move(other.path_)), files_(other.files_), held_(other.held_) {
  // Otherwise both destructors would close the same descriptor numbers.
  other.held_.fill(-1);
}

FoundFiles& FoundFiles::operator=(FoundFiles&& other) noexcept {
  if (this != &other) {
    // The descriptors held here before go to `other`, whose destructor closes them.
    std::swap(path_, other.path_);
    std::swap(files_, other.files_);
    std::swap(held_, other.held_);
  }
  return *this;
}

bool FoundFiles::Unchanged(StoreFile which) const {
  const File& found = files_[which];
  struct stat status {};
  if (::stat((path_.string() + kStoreFileSuffixes[which]).c_str(), &status) != 0) {
    // A look that fails for another reason than a missing name counts as changed.
    return errno == ENOENT && !found.there;
  }
  // Size is not compared: a file that grew in place is still the same file.
  return found.there && status.st_dev == found.device && status.st_ino == found.inode;
}

}  // namespace kiln::online::store
