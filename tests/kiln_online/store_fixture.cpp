/*
 * Gives store tests a folder of their own, a log they can read, and access to the store's files as
 * raw bytes or through SQLite. SetUp empties the folder and adds the log sink, which TearDown
 * removes. The makers of found files work in a subfolder and read its files while a connection is
 * still open, so the bytes are what a killed run would leave; OpenFound then writes such bytes
 * into an emptied folder and opens the store on them. Child runs a body in a forked process and
 * brings its answer back through a pipe.
 */
#include "store_fixture.h"

#include <fmt/format.h>
#include <signal.h>
#include <sqlite3.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <random>

#include "kiln/logging/logging.h"
#include "tests/support/hang_guard.h"

namespace kiln::online::fixture {

std::string Sizes(const Files& files) {
  std::string sizes;
  for (const auto& [suffix, bytes] : files) {
    sizes += fmt::format("[{}: {}] ", suffix, bytes.size());
  }
  return sizes;
}

// Seeded with the size, so the same size gives the same bytes in every run and a failure can be
// repeated.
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

namespace {

// Kept apart from 1, which means the answer could not be written. Answer prints the raw wait
// status, so this one shows as 0x300.
constexpr int kChildThrew = 3;

}  // namespace

// The group goes first, because a process that has given up root may no longer change it. There is
// no way back to root, so a root caller should be a child process.
bool AsOrdinaryUser() {
  return geteuid() != 0 || (setgid(65534) == 0 && setuid(65534) == 0);
}

Child::Child(const std::function<std::string()>& body) {
  int answer[2];
  if (pipe(answer) != 0) {
    return;
  }
  pid_ = fork();
  if (pid_ == 0) {
    close(answer[0]);
    // Whatever happens, the child ends here: it may be another user by now.
    std::string said;
    int status = 0;
    try {
      said = body();
    } catch (const std::exception& failure) {
      said = std::string("the child's body threw: ") + failure.what();
      status = kChildThrew;
    } catch (...) {
      said = "the child's body threw";
      status = kChildThrew;
    }
    const bool written =
        write(answer[1], said.data(), said.size()) == static_cast<ssize_t>(said.size());
    // _exit keeps the child from flushing output buffered before the fork a second time and from
    // running the test program's exit handlers.
    _exit(written ? status : 1);
  }
  // If the parent kept its copy of the write end, the read in Answer would never see end of file.
  close(answer[1]);
  answer_ = answer[0];
}

// Answer sets pid_ to -1 once the child is reaped, so a process that has since been given the same
// id is not killed here.
Child::~Child() {
  if (pid_ > 0) {
    kill(pid_, SIGKILL);
    waitpid(pid_, nullptr, 0);
  }
  if (answer_ >= 0) {
    close(answer_);
  }
}

std::string Child::Answer() {
  if (pid_ <= 0) {
    return "no child";
  }
  std::string said;
  char buffer[512];
  // Reads to end of file before waiting, since a child whose answer overfills the pipe cannot exit
  // until someone reads it. A child that dies early also ends the loop, with what it had written.
  for (ssize_t n; (n = read(answer_, buffer, sizeof(buffer))) > 0;) {
    said.append(buffer, static_cast<size_t>(n));
  }
  int status = 0;
  if (waitpid(pid_, &status, 0) != pid_ || !WIFEXITED(status) || WEXITSTATUS(status) != 0) {
    said += fmt::format(" (the child ended with status {:#x})", status);
  }
  pid_ = -1;
  return said;
}

std::string InChild(const std::function<std::string()>& body) {
  return Child(body).Answer();
}

std::string LogText::Text() {
  std::lock_guard<std::mutex> lock(mutex_);
  return text_;
}

void LogText::Clear() {
  std::lock_guard<std::mutex> lock(mutex_);
  text_.clear();
}

// The condition is tested before any waiting, so words logged earlier count too; false means the
// time ran out.
bool LogText::Await(const std::string& words) {
  std::unique_lock<std::mutex> lock(mutex_);
  return logged_.wait_for(lock, starvane::testing::HangGuard(),
                          [&] { return text_.find(words) != std::string::npos; });
}

void LogText::sink_it_(const spdlog::details::log_msg& message) {
  spdlog::memory_buf_t line;
  formatter_->format(message, line);
  text_.append(line.data(), line.size());
  logged_.notify_all();
}

void StoreFileTest::SetUp() {
  // Closed to other users, as a build tree in root's own home is.
  const std::filesystem::path files = std::filesystem::path(STARVANE_TEST_OUTPUT) / "files";
  std::filesystem::create_directories(files);
  ASSERT_EQ(chmod(files.c_str(), 0700), 0);
  // The folder bears the test's name without its suite's, so two tests of one name would share it.
  // What an earlier run left is removed, or its sets would be counted again.
  folder_ = files / ::testing::UnitTest::GetInstance()->current_test_info()->name();
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  AddSink(log_);
}

void StoreFileTest::TearDown() {
  RemoveSink(log_);
  if (!shared_folder_.empty()) {
    std::filesystem::remove_all(shared_folder_);
  }
}

void StoreFileTest::UseFolderOtherUsersReach() {
  std::string tried;
  for (const std::filesystem::path& under :
       {std::filesystem::temp_directory_path(), std::filesystem::path("/tmp")}) {
    std::string name = (under / "starvane-store-XXXXXX").string();
    if (mkdtemp(name.data()) == nullptr || chmod(name.c_str(), 0777) != 0) {
      tried += fmt::format(" {}: {};", name, std::strerror(errno));
      continue;
    }
    // Tried in a child, because the folders above count as well as the new one's mode, and the
    // test itself must stay root.
    const std::string reached = InChild([&name] {
      return AsOrdinaryUser() && access(name.c_str(), W_OK | X_OK) == 0 ? "" : std::strerror(errno);
    });
    if (reached.empty()) {
      std::filesystem::remove_all(folder_);
      shared_folder_ = folder_ = name;
      return;
    }
    std::filesystem::remove_all(name);
    tried += fmt::format(" {}: {};", name, reached);
  }
  FAIL() << "no folder another user can reach:" << tried;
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

std::vector<std::filesystem::path> StoreFileTest::Sets(const std::filesystem::path& store) const {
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
  for (const char* suffix : {"", "-wal", "-shm", "-journal"}) {
    std::ifstream in(base + suffix, std::ios::binary | std::ios::ate);
    // A missing file gets no entry while an empty one gets an empty string, a difference the tests
    // rely on.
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
  // Both connections are still open here. Closing the last one would checkpoint the WAL and delete
  // it, and closing the second would roll back a transaction that then had left open.
  Files files = ReadFiles((run / kStoreFileName).string());
  sqlite3_close(other);
  store.reset();
  std::filesystem::remove_all(run);
  log_->Clear();
  return files;
}

Files StoreFileTest::LeftMidTransaction(const char* sql) {
  const std::filesystem::path file = folder_ / "mid" / kStoreFileName;
  std::filesystem::create_directories(file.parent_path());
  sqlite3* db = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &db), SQLITE_OK);
  EXPECT_EQ(sqlite3_exec(db, sql, nullptr, nullptr, nullptr), SQLITE_OK) << sqlite3_errmsg(db);
  Files files = ReadFiles(file.string());
  sqlite3_close(db);
  std::filesystem::remove_all(file.parent_path());
  return files;
}

Files StoreFileTest::LongWalFiles() {
  const std::filesystem::path made = folder_ / "long";
  auto store = OnlineStore::OpenFolder(made);
  const ViewRating marker{kMarkerView, kMarker};
  EXPECT_TRUE(store->WriteRatings(kLocalUserXuid, {&marker, 1}));
  store.reset();
  const std::string file = (made / kStoreFileName).string();
  sqlite3* writer = nullptr;
  EXPECT_EQ(sqlite3_open(file.c_str(), &writer), SQLITE_OK);
  const auto exec = [writer](const char* sql) {
    EXPECT_EQ(sqlite3_exec(writer, sql, nullptr, nullptr, nullptr), SQLITE_OK)
        << sqlite3_errmsg(writer);
  };
  // With automatic checkpoints off the WAL only grows, here to at least 17 << 20, or 17,825,792
  // bytes. Without syncing, the many small commits need not wait for the disk.
  exec("PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = OFF; CREATE TABLE filler(data)");
  while (std::filesystem::file_size(file + "-wal") < (17u << 20)) {
    exec("INSERT INTO filler VALUES(randomblob(12000))");
  }
  Files files = ReadFiles(file);  // before a close would checkpoint it
  sqlite3_close(writer);
  std::filesystem::remove_all(made);
  log_->Clear();
  return files;
}

// The folder is opened too, since SQLite has to create files beside the database. The found files
// must already be written, as chmod fails on a missing one.
void StoreFileTest::OpenToEveryone(const Files& found) const {
  ASSERT_EQ(chmod(folder_.c_str(), 0777), 0);
  for (const auto& [suffix, bytes] : found) {
    ASSERT_EQ(chmod((File().string() + suffix).c_str(), 0666), 0);
  }
}

// The folder is made anew, so modes set by OpenToEveryone are lost and that call has to come
// later.
void StoreFileTest::EmptyFolder() {
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  log_->Clear();
}

std::unique_ptr<OnlineStore> StoreFileTest::OpenFound(const Files& found) {
  EmptyFolder();
  WriteFiles(found);
  auto store = OnlineStore::OpenFolder(folder_);
  EXPECT_FALSE(store->in_memory());
  return store;
}

}  // namespace kiln::online::fixture
