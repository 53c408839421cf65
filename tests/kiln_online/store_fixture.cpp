#include "store_fixture.h"

#include <fmt/format.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <fstream>
#include <random>

#include "kiln/logging/logging.h"

namespace kiln::online::fixture {

std::string Sizes(const Files& files) {
  std::string sizes;
  for (const auto& [suffix, bytes] : files) {
    sizes += fmt::format("[{}: {}] ", suffix, bytes.size());
  }
  return sizes;
}

std::string Noise(size_t size) {
  std::mt19937 bytes(size);
  std::string noise(size, '\0');
  for (char& byte : noise) {
    byte = static_cast<char>(bytes());
  }
  return noise;
}

Files With(Files files, const std::string& suffix, std::string bytes) {
  files[suffix] = std::move(bytes);
  return files;
}

std::string InChild(const std::function<std::string()>& body) {
  int answer[2];
  if (pipe(answer) != 0) {
    return "no pipe";
  }
  const pid_t child = fork();
  if (child == 0) {
    close(answer[0]);
    const std::string said = body();
    const bool written =
        write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    _exit(written ? 0 : 1);
  }
  close(answer[1]);
  std::string said;
  char buffer[512];
  for (ssize_t n; child > 0 && (n = read(answer[0], buffer, sizeof(buffer))) > 0;) {
    said.append(buffer, static_cast<size_t>(n));
  }
  close(answer[0]);
  int status = 0;
  if (child < 0 || waitpid(child, &status, 0) != child || !WIFEXITED(status) ||
      WEXITSTATUS(status) != 0) {
    said += fmt::format(" (the child ended with status {:#x})", status);
  }
  return said;
}

void StoreFileTest::SetUp() {
  folder_ = std::filesystem::path(STARVANE_TEST_OUTPUT) / "files" /
            ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  sink_ = std::make_shared<spdlog::sinks::ostream_sink_mt>(log_);
  AddSink(sink_);
}

void StoreFileTest::TearDown() {
  RemoveSink(sink_);
}

void StoreFileTest::WriteBytes(const std::string& bytes) const {
  std::ofstream(File(), std::ios::binary) << bytes;
}

void StoreFileTest::Sql(const std::string& sql) const {
  sqlite3* db = nullptr;
  ASSERT_EQ(sqlite3_open(File().c_str(), &db), SQLITE_OK);
  char* error = nullptr;
  EXPECT_EQ(sqlite3_exec(db, sql.c_str(), nullptr, nullptr, &error), SQLITE_OK)
      << (error != nullptr ? error : "");
  sqlite3_free(error);
  sqlite3_close(db);
}

std::vector<std::filesystem::path> StoreFileTest::SetAsideFiles(
    const std::filesystem::path& store) const {
  std::vector<std::filesystem::path> found;
  const std::string prefix = store.filename().string() + ".damaged-";
  for (const auto& entry : std::filesystem::directory_iterator(store.parent_path())) {
    if (entry.path().filename().string().starts_with(prefix)) {
      found.push_back(entry.path());
    }
  }
  std::sort(found.begin(), found.end());
  return found;
}

Files StoreFileTest::ReadFiles(const std::string& base) {
  Files files;
  for (const char* suffix : {"", "-wal", "-shm"}) {
    std::ifstream in(base + suffix, std::ios::binary | std::ios::ate);
    if (in) {
      std::string& bytes = files[suffix];
      bytes.resize(static_cast<size_t>(in.tellg()));
      in.seekg(0).read(bytes.data(), static_cast<std::streamsize>(bytes.size()));
    }
  }
  return files;
}

void StoreFileTest::WriteFiles(const std::string& base, const Files& files) {
  for (const auto& [suffix, bytes] : files) {
    std::ofstream(base + suffix, std::ios::binary) << bytes;
  }
}

Files StoreFileTest::RunLeftFiles(const std::string& then) {
  const std::filesystem::path run = folder_ / "run";
  auto store = OnlineStore::OpenFolder(run);
  const ViewRating marker{kMarkerView, kMarker};
  EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&marker, 1}));
  sqlite3* other = nullptr;
  EXPECT_EQ(sqlite3_open((run / kStoreFileName).c_str(), &other), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(other, then.c_str(), nullptr, nullptr, nullptr), SQLITE_OK)
      << sqlite3_errmsg(other);
  Files files = ReadFiles((run / kStoreFileName).string());
  sqlite3_close(other);
  store.reset();
  std::filesystem::remove_all(run);
  log_.str("");
  return files;
}

void StoreFileTest::EmptyFolder() {
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  log_.str("");
}

std::unique_ptr<OnlineStore> StoreFileTest::OpenFound(const Files& found) {
  EmptyFolder();
  WriteFiles(found);
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory());
  return store;
}

}  // namespace kiln::online::fixture
