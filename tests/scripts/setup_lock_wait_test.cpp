// scripts/setup against the real package manager, as root: while another process holds one
// of apt's locks, in the C locale and in a translated one, the set-up says what it waits for,
// waits, then installs. A copy of the script beside a list of its own installs `hello`, which
// each run purges again.
#include <unistd.h>

#include <cstdio>
#include <filesystem>
#include <fstream>
#include <optional>
#include <ostream>
#include <string>

#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "tests/support/shell_run.h"

namespace starvane {
namespace {

using ::testing::ContainsRegex;
using ::testing::HasSubstr;

constexpr const char* kPackage = "hello";
// Long past the set-up's first look at the locks, however busy the machine.
constexpr int kHoldSeconds = 12;
constexpr const char* kPath = "/usr/sbin:/usr/bin:/sbin:/bin";

using testing::ShellRun;

// A shell command's standard output and error, as one text.
ShellRun RunShell(const std::string& command) {
  return testing::RunShell(command + " 2>&1");
}

bool PackageInstalled() {
  return RunShell(std::string("dpkg-query -W -f='${Status}' ") + kPackage).output ==
         "install ok installed";
}

size_t Count(const std::string& text, const std::string& part) {
  size_t count = 0;
  for (size_t at = text.find(part); at != std::string::npos; at = text.find(part, at + 1)) {
    ++count;
  }
  return count;
}

// Why apt cannot be used here; nothing when it can.
std::optional<std::string> AptUnavailable(const std::filesystem::path& folder) {
  if (geteuid() != 0) {
    return "not root: the test holds apt's locks and installs a package";
  }
  if (RunShell("command -v apt-get && command -v dpkg-query && command -v lslocks").exit_code !=
      0) {
    return "apt-get, dpkg-query or lslocks is missing";
  }
  if (PackageInstalled()) {
    return std::string(kPackage) + " is installed already: the test would purge it";
  }
  const ShellRun fetch =
      RunShell("cd " + folder.string() +
               " && LC_ALL=C apt-get update -q && LC_ALL=C apt-get download " + kPackage);
  if (fetch.exit_code != 0) {
    return "the Debian archive cannot be reached:\n" + fetch.output;
  }
  return std::nullopt;
}

// Why `name` cannot be used for apt's messages here; nothing when it can. A locale listed in
// /etc/locale.gen but not made yet is made, as Debian makes locales.
std::optional<std::string> LocaleUnavailable(const std::string& name) {
  const std::string charset = name.substr(name.find('.') + 1);
  // Asked of a new process each time: a process keeps the locales it found at its start.
  const auto made = [&] {
    return RunShell(std::string("env -i PATH=") + kPath + " LC_ALL=" + name + " locale charmap")
               .output == charset + "\n";
  };
  if (!made()) {
    if (RunShell("command -v locale-gen").exit_code != 0) {
      return name + " is not made and the locales package is missing (scripts/setup installs it)";
    }
    const std::string line = name + " " + charset;
    const ShellRun gen =
        RunShell("sed -i 's/^# *" + line + "$/" + line + "/' /etc/locale.gen && locale-gen");
    if (!made()) {
      return "locale-gen did not make " + name + ":\n" + gen.output;
    }
  }
  const auto help = [](const std::string& locale) {
    return RunShell(std::string("env -i PATH=") + kPath + " LANG=" + locale + " apt-get --help")
        .output;
  };
  if (help(name) == help("C")) {
    return "apt has no messages in " + name + " here";
  }
  return std::nullopt;
}

// Another process holding one of apt's locks, from construction until it ends by itself.
class LockHolder {
 public:
  explicit LockHolder(const std::string& lock)
      : pipe_(popen(
            (std::string(STARVANE_LOCK_HOLDER) + " " + lock + " " + std::to_string(kHoldSeconds))
                .c_str(),
            "r")) {
    // "<pid> holds <file>", once the lock is taken.
    char line[512];
    if (pipe_ != nullptr && fgets(line, sizeof(line), pipe_) != nullptr) {
      const std::string said = line;
      pid_ = said.substr(0, said.find(' '));
    }
  }
  ~LockHolder() {
    if (pipe_ != nullptr) {
      pclose(pipe_);
    }
  }
  bool holds() const { return !pid_.empty(); }
  const std::string& pid() const { return pid_; }

 private:
  FILE* pipe_;
  std::string pid_;
};

struct Locale {
  const char* name;
  const char* test_name;
};

void PrintTo(const Locale& locale, std::ostream* out) {
  *out << locale.name;
}

class SetupLockWaitTest : public ::testing::TestWithParam<Locale> {
 protected:
  void SetUp() override {
    std::filesystem::remove_all(folder_);
    std::filesystem::create_directories(folder_);
    if (auto why = AptUnavailable(folder_)) {
      GTEST_SKIP() << *why;
    }
    if (locale() != "C") {
      if (auto why = LocaleUnavailable(locale())) {
        GTEST_SKIP() << *why;
      }
    }
    owns_package_ = true;
    std::filesystem::copy(std::filesystem::path(STARVANE_SCRIPTS_DIR) / "setup", folder_);
    std::ofstream(folder_ / "setup-packages.txt") << kPackage << "\n";
  }

  void TearDown() override {
    if (owns_package_) {
      Purge();
    }
    std::error_code ec;
    std::filesystem::remove_all(folder_, ec);
  }

  std::string locale() const { return GetParam().name; }

  // The set-up in the test's locale, with nothing else of the test's environment but `env`
  // ("NAME=value ...").
  ShellRun RunSetup(const std::string& env = "") const {
    return RunShell("env -i PATH=" + path_ + " LANG=" + locale() + " " + env + " " +
                    (folder_ / "setup").string());
  }

  void Purge() const {
    const ShellRun purge = RunShell(std::string("dpkg --purge ") + kPackage);
    EXPECT_FALSE(PackageInstalled()) << purge.output;
  }

  const std::filesystem::path folder_ =
      std::filesystem::temp_directory_path() / ("starvane_setup_" + std::to_string(getpid()));
  std::string path_ = kPath;
  bool owns_package_ = false;
};

TEST_P(SetupLockWaitTest, WaitsForTheLockAnotherProcessHoldsThenInstalls) {
  struct Case {
    const char* lock;
    const char* name;
  } cases[] = {
      {"/var/lib/apt/lists/lock", "the package lists' lock"},
      {"/var/cache/apt/archives/lock", "the archives' lock"},
      {"/var/lib/dpkg/lock-frontend", "dpkg's lock"},
      {"/var/lib/dpkg/lock", "dpkg's lock"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.lock);
    const LockHolder holder(c.lock);
    ASSERT_TRUE(holder.holds()) << "lock_holder did not take the lock";
    const ShellRun run = RunSetup();
    EXPECT_EQ(run.exit_code, 0) << run.output;
    EXPECT_THAT(run.output, HasSubstr(std::string("Waiting for ") + c.name + ", held by process " +
                                      holder.pid() + " (lock_holder)"));
    EXPECT_EQ(Count(run.output, "Waiting for "), 1u) << run.output;
    EXPECT_TRUE(PackageInstalled()) << run.output;
    Purge();
  }
}

TEST_P(SetupLockWaitTest, RunsAptAgainWhenALockIsTakenAfterItLooked) {
  std::filesystem::create_directories(folder_ / "bin");
  std::filesystem::create_symlink(STARVANE_RACED_APT_GET, folder_ / "bin" / "apt-get");
  path_ = (folder_ / "bin").string() + ":" + kPath;
  const std::filesystem::path mark = folder_ / "raced";
  const ShellRun run = RunSetup("LOCK_HOLDER=" STARVANE_LOCK_HOLDER
                                " RACED_LOCK=/var/cache/apt/archives/lock HOLD_SECONDS=" +
                                std::to_string(kHoldSeconds) + " RACE_MARK=" + mark.string());
  ASSERT_TRUE(std::filesystem::exists(mark)) << run.output;
  EXPECT_EQ(run.exit_code, 0) << run.output;
  // apt failed on the lock (its message names the file in every language), in the user's
  // language: the set-up leaves apt's own words alone.
  EXPECT_THAT(run.output, HasSubstr("/var/cache/apt/archives/lock"));
  EXPECT_EQ(run.output.find("Could not get lock") != std::string::npos, locale() == "C")
      << run.output;
  EXPECT_THAT(
      run.output,
      ContainsRegex("Waiting for the archives' lock, held by process [0-9]+ \\(lock_holder\\)"));
  EXPECT_EQ(Count(run.output, "Waiting for "), 1u) << run.output;
  EXPECT_TRUE(PackageInstalled()) << run.output;
}

INSTANTIATE_TEST_SUITE_P(Locales, SetupLockWaitTest,
                         ::testing::Values(Locale{"C", "C"}, Locale{"de_DE.UTF-8", "German"}),
                         [](const auto& info) { return std::string(info.param.test_name); });

}  // namespace
}  // namespace starvane
