/*
 * Runs a test's steps in forked processes and follows them through pipes, one byte a message. The
 * parent closes the child's pipe ends, so a child that has died reads as end of file and a wait
 * returns false.
 */
#include "other_processes.h"

#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

namespace kiln::online::fixture {
namespace {

constexpr char kByte = 1;

bool Say(int fd) {
  return ::write(fd, &kByte, 1) == 1;
}

bool Hear(int fd) {
  char byte = 0;
  return ::read(fd, &byte, 1) == 1;
}

// Waiting for the killed process ensures that its locks are released on return.
void Kill(pid_t* pid) {
  if (*pid > 0) {
    kill(*pid, SIGKILL);
    waitpid(*pid, nullptr, 0);
    *pid = -1;
  }
}

}  // namespace

bool Exec(sqlite3* db, const std::string& sql) {
  return sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) == SQLITE_OK;
}

Writer::Writer(const Write& write) {
  int acks[2];
  if (pipe(acks) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(acks[0]);
    for (uint32_t n = 0;; ++n) {
      if (!write(n) || !Say(acks[1])) {
        _exit(1);
      }
    }
  }
  close(acks[1]);
  acks_ = acks[0];
}

bool Writer::Await(uint32_t count) {
  for (uint32_t i = 0; i < count; ++i) {
    if (!Hear(acks_)) {
      return false;
    }
    ++acknowledged_;
  }
  return true;
}

uint32_t Writer::Stop() {
  if (pid_ > 0) {
    Kill(&pid_);
    // Bytes sent before the kill stay in the pipe, so commits Await never read are counted too.
    while (Hear(acks_)) {
      ++acknowledged_;
    }
    close(acks_);
  }
  return acknowledged_;
}

Holder::Holder(const Step& hold, const Step& let_go) {
  int acks[2];
  int orders[2];
  if (pipe(acks) != 0 || pipe(orders) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(acks[0]);
    close(orders[1]);
    if (!hold() || !Say(acks[1]) || !Hear(orders[0]) || !let_go() || !Say(acks[1])) {
      _exit(1);
    }
    // Keeps the process, and what it holds, alive until it is killed or the order pipe closes.
    while (Hear(orders[0])) {
    }
    _exit(0);
  }
  close(acks[1]);
  close(orders[0]);
  acks_ = acks[0];
  orders_ = orders[1];
}

Holder::~Holder() {
  Kill(&pid_);
  close(acks_);
  close(orders_);
}

bool Holder::Held() {
  return Hear(acks_);
}

void Holder::LetGo() {
  Say(orders_);
  Hear(acks_);
}

}  // namespace kiln::online::fixture
