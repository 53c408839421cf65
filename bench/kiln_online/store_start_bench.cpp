// What the store's start-up check costs: a headless run of 60 frames on a store as runs
// leave it (a WAL of a few dozen KB) and on one whose WAL grew to 50 MB while checkpoints
// could not run, side by side, and the check alone on each. Every run before the first
// timed one made the store; the runs add a frame or two to the WAL.
#include <benchmark/benchmark.h>
#include <fcntl.h>
#include <spawn.h>
#include <sqlite3.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "kiln/online/store/judging.h"

extern char** environ;

namespace {

constexpr int kFrames = 60;
constexpr uintmax_t kLargeWalBytes = uintmax_t{50} << 20;

std::filesystem::path UserFolder(const char* name) {
  return std::filesystem::path(STARVANE_BENCH_OUTPUT_DIR) / name;
}

// One headless run of the program on the user data in `folder`; its exit code.
int RunProgram(const std::filesystem::path& folder) {
  const std::string user = "--user_data_root=" + folder.string();
  const std::string log = "--log_file=" + (folder / "run.log").string();
  const std::string data = "--game_data_root=" STARVANE_GAMEDATA_DIR;
  const std::string frames = "--kiln_exit_after_frames=" + std::to_string(kFrames);
  std::vector<std::string> args = {
      STARVANE_PROGRAM, data, "--gpu_plugin=", "--kiln_unpaced=true", log, user, frames};
  std::vector<char*> argv;
  for (std::string& arg : args) {
    argv.push_back(arg.data());
  }
  argv.push_back(nullptr);
  setenv("SDL_VIDEODRIVER", "offscreen", 1);
  setenv("SDL_AUDIODRIVER", "dummy", 1);
  posix_spawn_file_actions_t quiet;  // the log goes to the file alone
  posix_spawn_file_actions_init(&quiet);
  posix_spawn_file_actions_addopen(&quiet, STDOUT_FILENO, "/dev/null", O_WRONLY, 0);
  posix_spawn_file_actions_addopen(&quiet, STDERR_FILENO, "/dev/null", O_WRONLY, 0);
  pid_t pid = 0;
  const int spawned = posix_spawn(&pid, argv[0], &quiet, nullptr, argv.data(), environ);
  posix_spawn_file_actions_destroy(&quiet);
  if (spawned != 0) {
    return -1;
  }
  int status = 0;
  waitpid(pid, &status, 0);
  return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Grows the WAL of the store in `folder` by score updates on a connection that never
// checkpoints, until it holds `bytes`, and ends as a killed program would, leaving it.
void GrowWal(const std::filesystem::path& folder, uintmax_t bytes) {
  const std::filesystem::path store = folder / "online.db";
  const pid_t child = fork();
  if (child == 0) {
    sqlite3* db = nullptr;
    sqlite3_open(store.c_str(), &db);
    sqlite3_exec(db, "PRAGMA wal_autocheckpoint = 0; PRAGMA synchronous = OFF", nullptr, nullptr,
                 nullptr);
    for (int n = 0; std::filesystem::file_size(store.string() + "-wal") < bytes; ++n) {
      const std::string sql = "INSERT INTO leaderboard VALUES(" + std::to_string(n % 50) +
                              ", 2533276188540929, " + std::to_string(n) + ", " +
                              std::to_string(n) +
                              ") ON CONFLICT DO UPDATE SET rating = excluded.rating";
      if (sqlite3_exec(db, sql.c_str(), nullptr, nullptr, nullptr) != SQLITE_OK) {
        _exit(1);
      }
    }
    _exit(0);
  }
  waitpid(child, nullptr, 0);
}

// The store of a run or two, and with `wal_bytes`, one whose WAL then grew that large.
const std::filesystem::path& Store(const char* name, uintmax_t wal_bytes) {
  static std::map<std::string, std::filesystem::path> made;
  auto [at, added] = made.emplace(name, UserFolder(name));
  if (added) {
    std::filesystem::remove_all(at->second);
    std::filesystem::create_directories(at->second);
    RunProgram(at->second);
    if (wal_bytes > 0) {
      GrowWal(at->second, wal_bytes);
    }
  }
  return at->second;
}

void Report(benchmark::State& state, const std::filesystem::path& folder) {
  state.counters["wal_MB"] =
      static_cast<double>(std::filesystem::file_size(folder / "online.db-wal")) / (1 << 20);
}

void BM_Run60Frames(benchmark::State& state, const char* name, uintmax_t wal_bytes) {
  const std::filesystem::path& folder = Store(name, wal_bytes);
  for (auto _ : state) {
    if (RunProgram(folder) != 0) {
      state.SkipWithError("the program failed; see run.log");
      break;
    }
  }
  Report(state, folder);
}

void BM_JudgeStore(benchmark::State& state, const char* name, uintmax_t wal_bytes) {
  const std::filesystem::path& folder = Store(name, wal_bytes);
  namespace store = kiln::online::store;
  for (auto _ : state) {
    store::StartWait wait({}, "", "", "");
    const store::Verdict verdict = store::JudgeStore(folder / "online.db", wait).verdict;
    if (verdict.state != store::FileState::kReady) {
      state.SkipWithError(("not judged ready: " + verdict.detail).c_str());
      break;
    }
  }
  Report(state, folder);
}

BENCHMARK_CAPTURE(BM_Run60Frames, small_wal, "small", 0)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_Run60Frames, large_wal, "large", kLargeWalBytes)
    ->Unit(benchmark::kMillisecond)
    ->UseRealTime()
    ->Iterations(20);
BENCHMARK_CAPTURE(BM_JudgeStore, small_wal, "small", 0)->Unit(benchmark::kMillisecond);
BENCHMARK_CAPTURE(BM_JudgeStore, large_wal, "large", kLargeWalBytes)->Unit(benchmark::kMillisecond);

}  // namespace
