#include "kiln/online/run_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <sys/file.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kiln::online {
namespace {

int Flock(int fd, int operation) {
  int rc = 0;
  do {
    rc = ::flock(fd, operation);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

}  // namespace

std::unique_ptr<RunLock> RunLock::Take(const std::filesystem::path& store, std::string* error) {
  const std::string name = store.string() + ".lock";
  const int fd = ::open(name.c_str(), O_RDONLY | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    *error = fmt::format("{}: {}", name, std::strerror(errno));
    return nullptr;
  }
  if (Flock(fd, LOCK_EX | LOCK_NB) == 0) {
    return std::unique_ptr<RunLock>(new RunLock(fd, true));
  }
  // Another run has the store, or is setting it up: wait for its shared lock.
  if (errno == EWOULDBLOCK && Flock(fd, LOCK_SH) == 0) {
    return std::unique_ptr<RunLock>(new RunLock(fd, false));
  }
  *error = fmt::format("{}: {}", name, std::strerror(errno));
  ::close(fd);
  return nullptr;
}

RunLock::~RunLock() {
  ::close(fd_);
}

void RunLock::Share() {
  if (exclusive_) {
    // Not atomic: another run may take it exclusively in between, and then finds the store
    // open (SQLite's own lock) and leaves it be.
    Flock(fd_, LOCK_SH);
    exclusive_ = false;
  }
}

}  // namespace kiln::online
