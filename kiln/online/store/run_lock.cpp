#include "kiln/online/store/run_lock.h"

#include <fcntl.h>
#include <fmt/format.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>

namespace kiln::online::store {
namespace {

constexpr off_t kStartByte = 0;
constexpr off_t kOpenByte = 1;

struct flock Range(short type, off_t byte) {
  struct flock range {};
  range.l_type = type;
  range.l_whence = SEEK_SET;
  range.l_start = byte;
  range.l_len = 1;
  return range;
}

// 0, or -1 with errno set; EAGAIN (or EACCES) where another open file holds the byte.
int Lock(int fd, short type, off_t byte) {
  struct flock range = Range(type, byte);
  int rc = 0;
  do {
    rc = ::fcntl(fd, F_OFD_SETLK, &range);
  } while (rc != 0 && errno == EINTR);
  return rc;
}

bool HeldElsewhere(int error) {
  return error == EAGAIN || error == EACCES;
}

// Whether another open file holds a lock on the open byte.
bool OpenElsewhere(int fd, std::string* error) {
  struct flock probe = Range(F_WRLCK, kOpenByte);
  if (::fcntl(fd, F_OFD_GETLK, &probe) != 0) {
    *error = std::strerror(errno);
    return false;
  }
  return probe.l_type != F_UNLCK;
}

}  // namespace

RunLock::Taking RunLock::Take(const std::filesystem::path& store, StartWait& wait) {
  const std::string name = store.string() + ".lock";
  const auto failed = [&name](const char* what) {
    return Taking{Outcome::kNone, nullptr,
                  fmt::format("{}: {}{}", name, what, std::strerror(errno))};
  };
  bool read_only = false;
  int fd = ::open(name.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0 && (errno == EACCES || errno == EPERM || errno == EROFS)) {
    read_only = true;
    fd = ::open(name.c_str(), O_RDONLY | O_CLOEXEC);
  }
  if (fd < 0) {
    return failed("");
  }
  std::unique_ptr<RunLock> lock(new RunLock(fd));
  // A lock for reading alone cannot keep other runs out, but keeps a run that can out
  // until this one has opened the store.
  const short start_type = read_only ? F_RDLCK : F_WRLCK;
  while (Lock(fd, start_type, kStartByte) != 0) {
    if (!HeldElsewhere(errno)) {
      return failed("locking failed: ");
    }
    if (!wait.Pause()) {
      return {Outcome::kTimedOut, nullptr, {}};
    }
  }
  if (read_only) {
    std::string error;
    const bool open_elsewhere = OpenElsewhere(fd, &error);
    if (!error.empty()) {
      return {Outcome::kNone, nullptr, fmt::format("{}: {}", name, error)};
    }
    lock->alone_ = !open_elsewhere;
  } else if (Lock(fd, F_WRLCK, kOpenByte) == 0) {
    lock->alone_ = true;
  } else if (!HeldElsewhere(errno)) {
    return failed("locking failed: ");
  }
  return {Outcome::kTaken, std::move(lock), {}};
}

RunLock::~RunLock() {
  ::close(fd_);
}

void RunLock::Opened() {
  // A write lock turns into a read lock in one step, so the next run never finds the open
  // byte free while this one has the store open.
  Lock(fd_, F_RDLCK, kOpenByte);
  Lock(fd_, F_UNLCK, kStartByte);
}

}  // namespace kiln::online::store
