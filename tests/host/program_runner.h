// Runs the real program from a private copy in a temporary folder, so each test has its
// own configuration file, log folder and user data (XDG_DATA_HOME is the folder's share/
// unless a run's environment names another).
#pragma once

#include <signal.h>
#include <sys/types.h>

#include <filesystem>
#include <functional>
#include <map>
#include <set>
#include <string>
#include <vector>

namespace starvane::testing {

// The environment of a run without a display or a sound device.
inline const std::map<std::string, std::string> kHeadless = {{"SDL_VIDEODRIVER", "offscreen"},
                                                             {"SDL_AUDIODRIVER", "dummy"}};
// The same, with the software renderer answering for the OpenGL version the title needs.
inline const std::map<std::string, std::string> kHeadlessGl33 = {
    {"SDL_VIDEODRIVER", "offscreen"},
    {"SDL_AUDIODRIVER", "dummy"},
    {"MESA_GL_VERSION_OVERRIDE", "3.3"}};

// The game data folder the build leaves beside the test program.
std::string GameData();
// One press of `buttons` on pad 0 at `frame`, released on the next, as a line pair of a
// scripted input file.
std::string Tap(int frame, const char* buttons);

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
  // Later runs start with SIGHUP ignored, as nohup starts a program.
  void IgnoreHangUps() { ignore_hang_ups_ = true; }
  // Later runs write their standard error into a pipe whose reader has gone, as a program
  // piped into `tee` writes once the terminal that ran both closed; stderr.txt stays empty.
  void ErrorToAGonePipe() { error_to_a_gone_pipe_ = true; }
  // Later runs start with these standard streams closed (0 input, 1 output, 2 error), as a
  // launcher that closes them starts a program; the files of those closed stay empty.
  void CloseAtStart(std::set<int> streams) { closed_at_start_ = std::move(streams); }
  // Later runs can start no thread (tests/support/no_threads.h), as a program under a limit
  // on its memory or threads that the start meets.
  void RefuseThreads() { refuse_threads_ = true; }

  // Runs the program with the arguments and extra environment variables. A run still going
  // when the hang guard (tests/support/hang_guard.h) runs out is killed and reported with
  // exit code -1.
  ProgramResult Run(const std::vector<std::string>& args,
                    const std::map<std::string, std::string>& env = {}) const;

  // Run in two halves, for a test that acts on the program while it runs: Start begins it,
  // Wait answers its result, Close asks it to close as the system asks (SIGTERM, or the
  // signal named) and waits for its result, Kill ends it as a crash would (SIGKILL) and
  // answers its result. One run at a time; a run still going when the sandbox goes is
  // killed with it.
  void Start(const std::vector<std::string>& args,
             const std::map<std::string, std::string>& env = {}) const;
  ProgramResult Wait() const;
  ProgramResult Close(int signal = SIGTERM) const;
  ProgramResult Kill() const;
  // The started run's process id; -1 with none.
  pid_t pid() const { return running_; }
  // Waits while the started run goes on until its standard error so far (or the file named,
  // relative to the folder) satisfies `seen`; false if the run ended (or the hang guard ran
  // out) first.
  bool WaitForOutput(const std::function<bool(const std::string& err)>& seen,
                     const std::filesystem::path& file = "stderr.txt") const;

 private:
  bool Ended() const;
  // Ends the run with `signal` (0: none, it has ended) and answers its result.
  ProgramResult Reap(int signal) const;

  std::filesystem::path folder_;
  std::set<std::string> unset_;
  bool ignore_hang_ups_ = false;
  bool error_to_a_gone_pipe_ = false;
  std::set<int> closed_at_start_;
  bool refuse_threads_ = false;
  mutable pid_t running_ = -1;
};

// For a child between fork and exec: it is killed when the test program ends, however that
// ends (a failed assertion, a crash, ctest's time-out), so no started process outlives it.
void EndWithTheTestProgram(pid_t test_program);

}  // namespace starvane::testing
