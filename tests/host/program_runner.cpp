#include "tests/host/program_runner.h"

#include <fcntl.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <fstream>
#include <sstream>
#include <thread>

#include <gtest/gtest.h>

#include "kiln/base/filesystem.h"

extern char** environ;

namespace starvane::testing {

ProgramSandbox::ProgramSandbox() {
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
  std::error_code ec;
  std::filesystem::remove_all(folder_, ec);
}

void ProgramSandbox::WriteFile(const std::filesystem::path& relative,
                               const std::string& text) const {
  std::filesystem::create_directories((folder_ / relative).parent_path());
  std::ofstream(folder_ / relative, std::ios::binary) << text;
}

std::string ProgramSandbox::ReadFile(const std::filesystem::path& relative) const {
  std::ifstream in(folder_ / relative, std::ios::binary);
  std::stringstream text;
  text << in.rdbuf();
  return text.str();
}

ProgramResult ProgramSandbox::Run(const std::vector<std::string>& args,
                                  const std::map<std::string, std::string>& env,
                                  std::chrono::seconds timeout) const {
  return Wait(Start(args, env), timeout);
}

pid_t ProgramSandbox::Start(const std::vector<std::string>& args,
                            const std::map<std::string, std::string>& env) const {
  const std::filesystem::path out_path = folder_ / "stdout.txt";
  const std::filesystem::path err_path = folder_ / "stderr.txt";
  std::vector<std::string> argv_text = {(folder_ / "starvane").string()};
  argv_text.insert(argv_text.end(), args.begin(), args.end());
  std::vector<std::string> env_text;
  for (char** e = environ; *e != nullptr; ++e) {
    std::string entry = *e;
    const std::string name = entry.substr(0, entry.find('='));
    if (!env.count(name) && !unset_.count(name)) {
      env_text.push_back(entry);
    }
  }
  for (const auto& [name, value] : env) {
    env_text.push_back(name + "=" + value);
  }

  pid_t pid = fork();
  if (pid == 0) {
    int out = open(out_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    int err = open(err_path.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    dup2(out, 1);
    dup2(err, 2);
    std::vector<char*> argv;
    for (auto& a : argv_text)
      argv.push_back(a.data());
    argv.push_back(nullptr);
    std::vector<char*> envp;
    for (auto& e : env_text)
      envp.push_back(e.data());
    envp.push_back(nullptr);
    if (chdir(folder_.c_str()) != 0) {
      _exit(126);
    }
    execve(argv[0], argv.data(), envp.data());
    _exit(127);
  }
  return pid;
}

ProgramResult ProgramSandbox::Wait(pid_t pid, std::chrono::seconds timeout) const {
  ProgramResult result;
  const auto deadline = std::chrono::steady_clock::now() + timeout;
  int status = 0;
  for (;;) {
    pid_t done = waitpid(pid, &status, WNOHANG);
    if (done == pid) {
      result.exit_code = WIFEXITED(status) ? WEXITSTATUS(status) : -1;
      break;
    }
    if (std::chrono::steady_clock::now() > deadline) {
      kill(pid, SIGKILL);
      waitpid(pid, &status, 0);
      break;
    }
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  result.out = ReadFile("stdout.txt");
  result.err = ReadFile("stderr.txt");
  return result;
}

}  // namespace starvane::testing
