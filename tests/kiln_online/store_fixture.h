// The fixture of the store's file tests: a folder of the test's own under the build tree,
// the log captured, and the store's files as bytes, as a run leaves them or as found.
#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/base_sink.h>
#include <sys/types.h>

#include <condition_variable>
#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "kiln/online/online_store.h"

namespace kiln::online::fixture {

using Files = std::map<std::string, std::string>;  // bytes by suffix: "", "-wal", ...

inline constexpr uint32_t kMarkerView = 7;
inline constexpr int64_t kMarker = 7770123;
// What a run that keeps its saves in memory says.
inline constexpr const char* kNotSaved = "will not be saved";

// "suffix: bytes" of each file, for a message.
std::string Sizes(const Files& files);
// `size` bytes that are no database.
std::string Noise(size_t size);
// `files` with the file of `suffix` holding `bytes`.
Files With(Files files, const std::string& suffix, std::string bytes);

// Collects what went wrong in a child process, to answer it.
class Faults {
 public:
  void Expect(bool holds, const std::string& what) {
    if (!holds) {
      said_ += what + "; ";
    }
  }
  const std::string& said() const { return said_; }

 private:
  std::string said_;
};

// In a child process: where it runs as root, makes it another user (nobody), whom file
// modes and limits apply to; false where that fails.
bool AsOrdinaryUser();

// A child process of its own that runs `body` (for what may not touch the test program, such
// as a limit on file sizes or another user), begun at once so that children can run side by
// side. A body that throws ends the child, which answers what it threw.
class Child {
 public:
  explicit Child(const std::function<std::string()>& body);
  ~Child();  // kills a child whose answer was not asked for
  Child(const Child&) = delete;
  Child& operator=(const Child&) = delete;

  // Waits for the child to end: the text it answered, "" when all went well.
  std::string Answer();

 private:
  pid_t pid_ = -1;
  int answer_ = -1;
};

// Runs `body` in a child and waits for its answer.
std::string InChild(const std::function<std::string()>& body);

// The log's lines as text, which a thread can wait for while another logs.
class LogText : public spdlog::sinks::base_sink<std::mutex> {
 public:
  std::string Text();
  void Clear();
  // Waits until the text holds `words`; false where only a hang would wait longer.
  bool Await(const std::string& words);

 protected:
  void sink_it_(const spdlog::details::log_msg& message) override;
  void flush_() override {}

 private:
  std::condition_variable logged_;
  std::string text_;
};

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path File() const { return folder_ / kStoreFileName; }
  void WriteBytes(const std::string& bytes) const;
  // Runs SQL on the file directly, as another program would.
  void Sql(const std::string& sql) const;
  // Every set of a set-aside store beside `store` (folders, and an earlier version's sets of
  // files), in the order of their names.
  std::vector<std::filesystem::path> Sets(const std::filesystem::path& store) const;
  std::vector<std::filesystem::path> Sets() const { return Sets(File()); }
  // The files of the store named `base`, by suffix, as their bytes.
  static Files ReadFiles(const std::string& base);
  // The files of the set `set` of the store named `name`.
  static Files ReadSet(const std::filesystem::path& set, const std::string& name = kStoreFileName) {
    return ReadFiles((set / name).string());
  }
  void WriteFiles(const Files& files) const { WriteFiles(File().string(), files); }
  static void WriteFiles(const std::string& base, const Files& files);
  // A store's files as a run leaves them, with the marker score and every page in the WAL
  // (a run ends without a checkpoint). `then` runs on another connection before they are
  // taken, the store still open.
  Files RunLeftFiles(const std::string& then = {});
  // The files `sql` leaves in a new database file, taken while its transaction is still
  // open, as a program killed there leaves them.
  Files LeftMidTransaction(const char* sql);
  // A store's files with the marker score and a WAL of 17 MB or more, of commits a few pages
  // long: enough frames that the judging reads them in runs, on threads of their own where
  // the process may use two cores or more.
  Files LongWalFiles();
  void EmptyFolder();
  // Makes the test's folder one that another user (AsOrdinaryUser) can reach, checked to be:
  // the build tree may lie in a folder only its owner may enter.
  void UseFolderOtherUsersReach();
  // Lets any user read and write the folder and the store's files in it, `found`, so a child
  // that is another user can open them.
  void OpenToEveryone(const Files& found) const;
  // The store opened on `found` alone, on disk.
  std::unique_ptr<OnlineStore> OpenFound(const Files& found);

  std::string Log() const { return log_->Text(); }

  std::filesystem::path folder_;
  std::shared_ptr<LogText> log_ = std::make_shared<LogText>();

 private:
  std::filesystem::path shared_folder_;  // made by UseFolderOtherUsersReach, removed after
};

}  // namespace kiln::online::fixture
