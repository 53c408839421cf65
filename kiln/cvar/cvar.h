// The runtime's flag module: named, typed settings that come from the command line,
// the configuration file beside the program and the environment.
//
// Precedence: a value from the command line wins over one from the configuration file,
// which wins over one from the environment (KILN_<NAME>); a change made while the
// program runs (the settings dialog) wins over all of them.
#pragma once

#include <cstdint>
#include <filesystem>
#include <functional>
#include <iosfwd>
#include <optional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

namespace kiln::cvar {

// Type codes of FlagEntry::type.
enum FlagType : int32_t {
  kTypeBoolean = 0,
  kTypeInt32 = 1,
  kTypeInt64 = 2,
  kTypeUInt64 = 3,
  kTypeDouble = 4,
  kTypePath = 5,
  kTypeString = 6,
};

// Lifecycle codes of FlagEntry::lifecycle.
enum FlagLifecycle : int32_t {
  kLifecycleStartup = 0,  // read at start-up only: a change needs a restart
  kLifecycleLive = 1,     // may change while the program runs
};

// Where a flag's current value came from, lowest precedence first.
enum class ValueSource : int32_t {
  kDefault = 0,
  kEnvironment = 1,
  kConfigFile = 2,
  kCommandLine = 3,
  kRuntime = 4,
};

struct FlagEntry {
  std::string name;
  int32_t type = kTypeString;
  std::string category;
  std::string help;
  // Parses and stores a value; false when the text is not a valid value.
  std::function<bool(std::string_view text)> set;
  std::function<std::string()> get;
  // Called after every successful set, before change callbacks run.
  std::function<void()> changed;
  int32_t lifecycle = kLifecycleLive;
  std::string default_text;
};

// Registers a flag; false when the name is empty, already taken, or set/get are missing.
bool RegisterFlag(FlagEntry entry);
void UnregisterFlag(std::string_view name);

// Holds one registration for the lifetime of a static object.
class FlagRegistrar {
 public:
  explicit FlagRegistrar(FlagEntry entry);
  FlagRegistrar(FlagRegistrar&& other) noexcept;
  FlagRegistrar& operator=(FlagRegistrar&& other) noexcept;
  FlagRegistrar(const FlagRegistrar&) = delete;
  FlagRegistrar& operator=(const FlagRegistrar&) = delete;
  ~FlagRegistrar();

  // Edits the registered entry (for example its lifecycle).
  void apply_(const std::function<void(FlagEntry&)>& edit);
  // Empty when registration failed.
  const std::string& name() const { return name_; }

 private:
  std::string name_;
};

struct FlagInfo {
  std::string name;
  int32_t type;
  std::string category;
  std::string help;
  int32_t lifecycle;
  std::string default_text;
  std::string value;
  ValueSource source;
};

// Every registered flag, sorted by category then name.
std::vector<FlagInfo> ListFlags();
std::optional<std::string> GetFlagText(std::string_view name);

// Sets a flag from text. Fails (with a message naming the flag) when the flag is unknown
// or the text does not parse; a source of lower precedence than the current value's is
// ignored and reported as success.
bool SetFlagText(std::string_view name, std::string_view text, ValueSource source,
                 std::string* error = nullptr);

struct CommandLine {
  std::vector<std::string> positional;
  bool help_requested = false;
  std::string error;  // empty when the command line was valid
};

// Applies `--name value` and `--name=value` arguments (args[0] is the program).
CommandLine ParseCommandLine(std::span<const std::string> args);

// The program's entry: parses the command line; prints help and exits 0 for --help,
// prints the error and exits 1 for a bad command line. Returns the positional arguments.
std::vector<std::string> Init(int argc, char** argv);

// The environment variable that carries a flag: KILN_ and the name in capitals.
std::string EnvironmentName(std::string_view flag_name);

// Applies KILN_<NAME> variables through `lookup` (getenv by default).
bool ApplyEnvironment(const std::function<const char*(const char*)>& lookup, std::string* error);
// The program's entry: applies the process environment; prints the error and exits 1
// when a variable holds a bad value.
void ApplyEnvironment();

// Loads flag values from a TOML file. Keys are flag names, at the top level or inside a
// table named after the flag's category; the [log_categories] table belongs to logging.
bool LoadConfig(const std::filesystem::path& path, std::string* error = nullptr);

// Writes the flags changed while the program runs (ValueSource::kRuntime) into the file,
// removing those set back to their default; every other key and table of the file stays
// as it was, and values that came from the command line or the environment are never
// written.
bool SaveConfig(const std::filesystem::path& path, std::string* error = nullptr);

using ChangeCallback = std::function<void(const std::string& value)>;
// Runs `callback` with the new text after each change of the named flag.
uint64_t RegisterChangeCallback(std::string_view name, ChangeCallback callback);
void UnregisterChangeCallback(uint64_t id);

void PrintHelp(std::ostream& out, std::string_view program_name);

// Boolean texts of the program's own flags: "1", "yes" and "true" are true, any other
// text is false.
bool ParseLenientBool(std::string_view text);

}  // namespace kiln::cvar
