// Holds a lock file as another package manager does, for the set-up's tests:
//   lock_holder <file> <seconds>
// takes the fcntl write lock that apt and dpkg take on the whole file, says
// "<pid> holds <file>" on standard output once it holds it, holds it for the seconds given
// and exits. A lock another process holds already is an error: the test would not know
// when its own lock begins.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <thread>

int main(int argc, char** argv) {
  char* end = nullptr;
  const long seconds = argc == 3 ? std::strtol(argv[2], &end, 10) : -1;
  if (argc != 3 || *end != '\0' || seconds < 0) {
    std::fprintf(stderr, "usage: lock_holder <file> <seconds>\n");
    return 2;
  }
  const char* file = argv[1];
  const int fd = open(file, O_RDWR | O_CREAT | O_CLOEXEC, 0640);
  if (fd < 0) {
    std::fprintf(stderr, "lock_holder: cannot open %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  struct flock lock {};
  lock.l_type = F_WRLCK;
  lock.l_whence = SEEK_SET;  // from the start, length 0: the whole file
  if (fcntl(fd, F_SETLK, &lock) != 0) {
    std::fprintf(stderr, "lock_holder: cannot lock %s: %s\n", file, std::strerror(errno));
    return 1;
  }
  std::printf("%d holds %s\n", static_cast<int>(getpid()), file);
  std::fflush(stdout);
  std::this_thread::sleep_for(std::chrono::seconds(seconds));
  return 0;
}
