/*
 * Keeps one map, shared by all threads under a mutex, of the outputs a run still owes, and turns
 * it into the exit code. An output enters when it is expected or fails and leaves when it is
 * written; whatever remains at the end makes the code 1. The name is the key, so the calls about
 * one output have to spell it alike. The path check uses none of this state.
 */
#include "kiln/run_end/run_outputs.h"

#include <unistd.h>

#include <map>
#include <mutex>
#include <system_error>

#include "kiln/logging/logging.h"

namespace kiln {
namespace {

struct Outputs {
  std::mutex mutex;
  // Output name -> why it is missing; written outputs are removed.
  std::map<std::string, std::string, std::less<>> missing;
};

Outputs& State() {
  static Outputs* outputs = new Outputs();  // the title's threads may outlive statics
  return *outputs;
}

}  // namespace

std::optional<std::string> WhyPathIsNotWritable(const std::filesystem::path& path) {
  std::error_code ec;
  if (std::filesystem::is_directory(path, ec)) {
    return "it is a folder";
  }
  std::filesystem::path folder = path.parent_path();
  // A bare file name such as "shot.png" has an empty parent path, which means the current folder.
  if (folder.empty()) {
    folder = ".";
  }
  if (!std::filesystem::exists(folder, ec)) {
    return "its folder " + folder.string() + " does not exist";
  }
  if (!std::filesystem::is_directory(folder, ec)) {
    return folder.string() + " is not a folder";
  }
  if (::access(folder.c_str(), W_OK) != 0) {
    return "its folder " + folder.string() + " cannot be written";
  }
  return std::nullopt;
}

void ExpectOutput(std::string name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // emplace leaves an existing entry alone, so a failure already recorded keeps its reason.
  state.missing.emplace(std::move(name), "never written");
}

void OutputWritten(std::string_view name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (auto it = state.missing.find(name); it != state.missing.end()) {
    state.missing.erase(it);
  }
}

void OutputFailed(std::string name, std::string why) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  // Also adds a name that was not announced before; a later failure replaces the earlier reason.
  state.missing.insert_or_assign(std::move(name), std::move(why));
}

std::vector<std::string> MissingOutputs() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  std::vector<std::string> lines;
  for (const auto& [name, why] : state.missing) {
    lines.push_back(name + ": " + why);
  }
  return lines;
}

int ExitCodeAfterOutputs(int exit_code) {
  // Works on a copy, so the mutex is not held while the lines are logged.
  const std::vector<std::string> missing = MissingOutputs();
  for (const std::string& line : missing) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("core"), "Not written: {}", line);
  }
  return missing.empty() ? exit_code : 1;
}

}  // namespace kiln
