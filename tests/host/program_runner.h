// Runs the real program from a private copy in a temporary folder, so each test has its
// own configuration file, log folder and user data beside the program.
#pragma once

#include <chrono>
#include <filesystem>
#include <map>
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

  // Runs the program with the arguments and extra environment variables; a run that
  // outlives `timeout` is killed and reported with exit code -1.
  ProgramResult Run(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {},
                    std::chrono::seconds timeout = std::chrono::seconds(120)) const;

 private:
  std::filesystem::path folder_;
};

}  // namespace starvane::testing
