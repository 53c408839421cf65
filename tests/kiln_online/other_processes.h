// Other processes on the store: one that writes to it until it is killed, and one that holds
// something of it (the runs' lock, a connection) until it is told to let go. Each is forked
// from the test, so fork only while this process has no connection to the store open:
// SQLite's record of the locks its connections hold would go with the fork.
#pragma once

#include <sqlite3.h>
#include <sys/types.h>

#include <cstdint>
#include <functional>
#include <string>

namespace kiln::online::fixture {

// Runs SQL on a connection of a program that is not the game; false when it fails.
bool Exec(sqlite3* db, const std::string& sql);

// A process that writes to the store over and over until it is killed, acknowledging each
// commit with a byte on a pipe.
class Writer {
 public:
  using Write = std::function<bool(uint32_t n)>;  // false: the write failed

  explicit Writer(const Write& write);
  ~Writer() { Stop(); }
  Writer(const Writer&) = delete;
  Writer& operator=(const Writer&) = delete;

  // Waits for `count` more commits; false if the writer ended first.
  bool Await(uint32_t count);
  // Kills the writer; the number of commits it acknowledged.
  uint32_t Stop();

 private:
  pid_t pid_ = -1;
  int acks_ = -1;
  uint32_t acknowledged_ = 0;
};

// A process that takes hold of something (`hold`) and, once told, lets go of it (`let_go`,
// which may end the process); it stays until it is killed.
class Holder {
 public:
  using Step = std::function<bool()>;  // false: it failed, and the process ends

  Holder(const Step& hold, const Step& let_go);
  ~Holder();
  Holder(const Holder&) = delete;
  Holder& operator=(const Holder&) = delete;

  // Waits until it holds; false where it failed or ended first.
  bool Held();
  // Tells it to let go and waits until it has, or has ended.
  void LetGo();

 private:
  pid_t pid_ = -1;
  int acks_ = -1;
  int orders_ = -1;
};

}  // namespace kiln::online::fixture
