// The fixture of the store's file tests: a folder of the test's own under the build tree,
// the log captured, and the store's files as bytes, as a run leaves them or as found.
#pragma once

#include <gtest/gtest.h>
#include <spdlog/sinks/ostream_sink.h>

#include <filesystem>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "kiln/online/online_store.h"

namespace kiln::online::fixture {

using Files = std::map<std::string, std::string>;  // bytes by suffix: "", "-wal", "-shm"

inline constexpr uint32_t kMarkerView = 7;
inline constexpr int64_t kMarker = 7770123;

// "suffix: bytes" of each file, for a message.
std::string Sizes(const Files& files);
// `size` bytes that are no database.
std::string Noise(size_t size);
// `files` with the file of `suffix` holding `bytes`.
Files With(Files files, const std::string& suffix, std::string bytes);

// Runs `body` in a child process of its own (for what may not touch the test program, such
// as a limit on file sizes or another user); the text it answers, "" when all went well.
std::string InChild(const std::function<std::string()>& body);

class StoreFileTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  std::filesystem::path File() const { return folder_ / kStoreFileName; }
  void WriteBytes(const std::string& bytes) const;
  // Runs SQL on the file directly, as another program would.
  void Sql(const std::string& sql) const;
  // Every file of a set-aside store beside `store`, in the order of their names.
  std::vector<std::filesystem::path> SetAsideFiles(const std::filesystem::path& store) const;
  std::vector<std::filesystem::path> SetAsideFiles() const { return SetAsideFiles(File()); }
  // The files of the store named `base`, by suffix, as their bytes.
  static Files ReadFiles(const std::string& base);
  void WriteFiles(const Files& files) const { WriteFiles(File().string(), files); }
  static void WriteFiles(const std::string& base, const Files& files);
  // A store's files as a run leaves them, with the marker score and every page in the WAL
  // (a run ends without a checkpoint). `then` runs on another connection before they are
  // taken, the store still open.
  Files RunLeftFiles(const std::string& then = {});
  void EmptyFolder();
  // The store opened on `found` alone, on disk.
  std::unique_ptr<OnlineStore> OpenFound(const Files& found);

  std::string Log() const { return log_.str(); }

  std::filesystem::path folder_;
  std::ostringstream log_;
  std::shared_ptr<spdlog::sinks::ostream_sink_mt> sink_;
};

}  // namespace kiln::online::fixture
