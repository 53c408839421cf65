/*
 * Starts the built program in a private folder, lets a test act on it while it runs, and collects
 * its exit code and output. Start builds the arguments and environment, forks, and keeps the
 * child's id in running_. Wait polls Ended and then calls Reap, the one place where the child is
 * collected and running_ goes back to -1. Output travels through stdout.txt and stderr.txt in the
 * folder. Switches such as Unset or RefuseThreads act on runs started after them, since Start
 * reads them.
 */
#include "tests/host/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <fmt/format.h>
#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"
#include "tests/support/hang_guard.h"
#include "tests/support/no_threads.h"

extern char** environ;

namespace starvane::testing {

std::string GameData() {
  return (kiln::filesystem::GetExecutableFolder() / "gamedata").string();
}

std::string Tap(int frame, const char* buttons) {
  return fmt::format("{} 0 {}\n{} 0 -\n", frame, buttons, frame + 1);
}

ProgramSandbox::ProgramSandbox() {
  // Null outside a running test, so a sandbox has to be made inside one. The process id and test
  // names keep parallel test programs apart, but two sandboxes alive in one test would share a
  // folder, and the second would empty it under the first.
  const auto* test = ::testing::UnitTest::GetInstance()->current_test_info();
  folder_ =
      std::filesystem::temp_directory_path() / ("starvane_" + std::to_string(::getpid()) + "_" +
                                                test->test_suite_name() + "_" + test->name());
  std::filesystem::remove_all(folder_);
  std::filesystem::create_directories(folder_);
  const std::filesystem::path build = kiln::filesystem::GetExecutableFolder();
  for (const auto& entry : std::filesystem::directory_iterator(build)) {
    std::string name = entry.path().filename().string();
    // The program, the runtime library and the plugins it loads from beside itself.
    if (name == "starvane" || name.ends_with(".so")) {
      std::filesystem::copy(entry.path(), folder_ / name);
    }
  }
}

ProgramSandbox::~ProgramSandbox() {
  if (running_ > 0) {
    Reap(SIGKILL);
  }
  // The run is ended first because it may still be writing here; the error_code form keeps a
  // failed removal from throwing out of the destructor.
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ProgramSandbox::WriteFile(const std::filesystem::path& relative,
                               const std::string& text) const {
  std::filesystem::create_directories((folder_ / relative).parent_path());
  std::ofstream(folder_ / relative, std::ios::binary) << text;
}

std::string ProgramSandbox::ReadFile(const std::filesystem::path& relative) const {
  // A missing file reads as an empty string, which WaitForOutput relies on until the child has
  // created stderr.txt.
  std::ifstream in(folder_ / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramResult ProgramSandbox::Run(const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& env) const {
  Start(args, env);
  return Wait();
}

void ProgramSandbox::Start(const std::vector<std::string>& args,
                           const std::map<std::string, std::string>& env) const {
  if (running_ > 0) {
    ADD_FAILURE() << "a run was started while another was going";
    Reap(SIGKILL);
  }
  const std::filesystem::path out_path = folder_ / "stdout.txt";
  const std::filesystem::path err_path = folder_ / "stderr.txt";
  // Gone before Start returns, so what a test waits for is never the last run's output.
  std::filesystem::remove(out_path);
  std::filesystem::remove(err_path);
  std::vector<std::string> argv_text = {(folder_ / "starvane").string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  // The user data root defaults to a folder of the sandbox's, never the user's saves, which
  // other programs on the machine may have open.
  std::map<std::string, std::string> run_env = {{"XDG_DATA_HOME", (folder_ / "share").string()}};
  for (const auto& [name, value] : env) {
    run_env[name] = value;
  }
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    // Dropping the names that run_env sets keeps a name from reaching the program twice. A
    // variable in unset_ still arrives if the caller's env sets it.
    if (!run_env.count(name) && !unset_.count(name)) {
      env_text.push_back(entry);
    }
  }
  for (const auto& [name, value] : run_env) {
    env_text.push_back(name + "=" + value);
  }
  // Made before the fork: the child of a threaded program must not allocate.
  std::vector<char*> argv;
  // The pointers lead into argv_text, which must therefore stay unchanged until execve.
  for (auto& a : argv_text)
    argv.push_back(a.data());
  argv.push_back(nullptr);
  std::vector<char*> envp;
  for (auto& e : env_text)
    envp.push_back(e.data());
  envp.push_back(nullptr);

  // As the test asks, whatever the test program itself was started with (nohup, say).
  struct sigaction hang_ups {};
  hang_ups.sa_handler = ignore_hang_ups_ ? SIG_IGN : SIG_DFL;
  sigemptyset(&hang_ups.sa_mask);

  const pid_t test_program = getpid();
  pid_t pid = fork();
  if (pid == 0) {
    EndWithTheTestProgram(test_program);
    // An ignored signal stays ignored across execve, so this choice reaches the program.
    sigaction(SIGHUP, &hang_ups, nullptr);
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int gone_pipe[2];
    if (error_to_a_gone_pipe_ && pipe(gone_pipe) == 0) {
      // With its one reader closed, a write to the pipe raises SIGPIPE, or fails with EPIPE where
      // that signal is ignored.
      close(gone_pipe[0]);
      err = gone_pipe[1];
    }
    dup2(out, 1);
    dup2(err, 2);
    for (int stream : closed_at_start_) {
      close(stream);
    }
    if (chdir(folder_.c_str()) != 0 || (refuse_threads_ && !RefuseNewThreads())) {
      // _exit skips the exit handlers and the stdio buffers that the child copied from the test
      // program. A result of 126 means the set-up failed, 127 that execve did.
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  // A failed fork stores -1, which counts as no run: Ended is true and Reap answers exit code -1.
  running_ = pid;
}

bool ProgramSandbox::Ended() const {
  siginfo_t info{};
  // Looks without reaping, so Wait still finds the status.
  return running_ <= 0 ||
         (waitid(P_PID, running_, &info, WEXITED | WNOHANG | WNOWAIT) == 0 && info.si_pid != 0);
}

ProgramResult ProgramSandbox::Wait() const {
  if (!WaitUntil([this] { return Ended(); }, std::chrono::milliseconds(10))) {
    ProgramResult result = Reap(SIGKILL);
    result.err += "\n[the test killed the program: still running after " +
                  std::to_string(HangGuard().count()) + " s]\n";
    return result;
  }
  return Reap(0);
}

ProgramResult ProgramSandbox::Close(int signal) const {
  // Without this check a pid of -1 would send the signal to every process the user may signal.
  if (running_ > 0) {
    kill(running_, signal);
  }
  return Wait();
}

ProgramResult ProgramSandbox::Kill() const {
  return Reap(SIGKILL);
}

bool ProgramSandbox::WaitForOutput(const std::function<bool(const std::string& err)>& seen,
                                   const std::filesystem::path& file) const {
  const auto deadline = std::chrono::steady_clock::now() + HangGuard();
  while (!seen(ReadFile(file))) {
    if (Ended() || std::chrono::steady_clock::now() > deadline) {
      // Read once more: the program may have written the awaited text between the last read and
      // its end.
      return seen(ReadFile(file));
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(100));
  }
  return true;
}

ProgramResult ProgramSandbox::Reap(int signal) const {
  ProgramResult result;
  if (running_ > 0) {
    if (signal != 0) {
      kill(running_, signal);
    }
    int status = 0;
    // Blocks until the child ends, so a caller passing signal 0 must know from Ended that it has.
    // Collecting it before the files are read makes the output complete.
    waitpid(running_, &status, 0);
    running_ = -1;
    result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
  }
  result.out = ReadFile("stdout.txt");
  result.err = ReadFile("stderr.txt");
  return result;
}

void EndWithTheTestProgram(pid_t test_program) {
  prctl(PR_SET_PDEATHSIG, SIGKILL);
  // The test program may have ended before the request was made.
  if (getppid() != test_program) {
    _exit(125);
  }
}

}  // namespace starvane::testing
