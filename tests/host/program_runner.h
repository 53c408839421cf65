// Runs the real program from a private copy in a temporary folder, so each test has its
// own configuration file, log folder and user data beside the program.
#pragma once

#include <sys/types.h>

#include <chrono>
#include <filesystem>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace starvane::testing {

struct ProgramResult {
  int exit_code = -1;
  std::string out;  // standard output
  std::string err;  // standard error
};

class ProgramSandbox {
 public:
  // Copies the program and its runtime library from beside the test program.
  ProgramSandbox();
  ~ProgramSandbox();

  const std::filesystem::path& folder() const { return folder_; }
  void WriteFile(const std::filesystem::path& relative, const std::string& text) const;
  std::string ReadFile(const std::filesystem::path& relative) const;

  // Later runs do not inherit the variable from the test's environment.
  void Unset(std::string variable) { unset_.insert(std::move(variable)); }

  // Runs the program with the arguments and extra environment variables; a run that
  // outlives `timeout` is killed and reported with exit code -1.
  ProgramResult Run(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {},
                    std::chrono::seconds timeout = std::chrono::seconds(120)) const;

  // Run in two halves, for a test that acts on the program while it runs: Start answers
  // the process id, Wait its result (one run at a time).
  pid_t Start(const std::vector<std::string>& args,
              const std::map<std::string, std::string>& env = {}) const;
  ProgramResult Wait(pid_t pid, std::chrono::seconds timeout = std::chrono::seconds(120)) const;

 private:
  std::filesystem::path folder_;
  std::set<std::string> unset_;
};

}  // namespace starvane::testing
