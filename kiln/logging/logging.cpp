/*
 * Keeps one process-wide logging state: a fan-out sink shared by all category loggers, the console
 * and file sinks behind it, and the levels. InitLoggingEarly attaches standard error; InitLogging
 * calls it, then sets the levels and adds the file, and the flag callbacks later recompute the
 * levels through ApplyLevels. A log call turns its category into an id through
 * RegisterLogCategory, fetches the raw logger without the state mutex and writes through the
 * shared sink. Registration may lock that mutex, so it must not be held while logging.
 */
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <array>
#include <atomic>
#include <mutex>
#include <system_error>
#include <vector>

#include <spdlog/sinks/basic_file_sink.h>
#include <spdlog/sinks/dist_sink.h>
#include <spdlog/sinks/stdout_color_sinks.h>
#include <toml++/toml.h>

#include "kiln/base/never_destroyed.h"
#include "kiln/base/string_util.h"
#include "kiln/cvar/flag.h"
#include "kiln/logging/logging.h"

namespace {

// None means the text is accepted; otherwise the returned text says why it is not.
std::optional<std::string> ValidateLogLevel(const std::string& text) {
  spdlog::level::level_enum level;
  if (kiln::ParseLogLevel(text, &level)) {
    return std::nullopt;
  }
  return "not a log level (trace, debug, info, warn, error, critical, off)";
}

}  // namespace

KILN_DEFINE_FLAG(std::string, log_file, "", "Logging",
                 "Write the log to this file instead of logs/<program>.log beside the program.",
                 kiln::cvar::kLifecycleStartup);
KILN_DEFINE_FLAG(std::string, log_level, "info", "Logging",
                 "Lowest level that is logged: trace, debug, info, warn, error, critical or off.",
                 kiln::cvar::kLifecycleLive, &ValidateLogLevel);
KILN_DEFINE_FLAG(bool, log_verbose, false, "Logging",
                 "Log everything (trace level) when log_level is info.");

namespace kiln {
namespace {

// Fixes the size of the raw table, so a slot never moves while other threads read it. The 257th
// distinct name gets UINT32_MAX, for which GetLoggerRaw gives null and LogTo drops the line.
constexpr size_t kMaxCategories = 256;
constexpr const char* kPattern = "[%Y-%m-%d %H:%M:%S.%e] [%t] [%n] [%l] %v";

struct LoggingState {
  std::mutex mutex;
  std::shared_ptr<spdlog::sinks::dist_sink_mt> sinks =
      std::make_shared<spdlog::sinks::dist_sink_mt>();
  std::shared_ptr<spdlog::sinks::sink> console;
  std::shared_ptr<spdlog::sinks::sink> file;
  // Owns the loggers. Entries are only appended, so the raw pointers handed out stay valid.
  std::vector<std::shared_ptr<spdlog::logger>> loggers;  // index = category id
  // Same index as the loggers, for lookups that skip the mutex; null until the category is
  // registered.
  std::array<std::atomic<spdlog::logger*>, kMaxCategories> raw{};
  spdlog::level::level_enum level = spdlog::level::info;
  std::map<std::string, std::string> category_levels;
  int default_log_lock = -1;
};

// Every thread logs until the process ends, so a library's exit() must not destroy it.
LoggingState& State() {
  static NeverDestroyed<LoggingState> state;
  return *state;
}

// A category's own level wins over the global one, and a text that does not parse falls back to
// the global one. With the level at info and "net" set to "debug", net logs from debug up and the
// others from info up.
spdlog::level::level_enum LevelFor(const LoggingState& state, const std::string& category) {
  auto it = state.category_levels.find(category);
  spdlog::level::level_enum level;
  if (it != state.category_levels.end() && ParseLogLevel(it->second, &level)) {
    return level;
  }
  return state.level;
}

// The caller holds the state mutex. Each logger has its own copy of its level, so this must follow
// every change of the global or category levels.
void ApplyLevels(LoggingState& state) {
  for (auto& logger : state.loggers) {
    logger->set_level(LevelFor(state, logger->name()));
  }
}

// Takes the default log file for this process with an advisory lock held until it exits
// (the descriptor is kept open); false when another running instance holds it.
bool LockDefaultLog(LoggingState& state, const std::string& path) {
  // A repeated InitLogging keeps the lock it has: flock through a newly opened descriptor would
  // conflict with it even within one process.
  if (state.default_log_lock >= 0) {
    return true;
  }
  const int fd = ::open(path.c_str(), O_RDWR | O_CREAT | O_CLOEXEC, 0644);
  if (fd < 0) {
    return true;  // the file sink reports why it cannot be opened
  }
  // LOCK_NB makes a taken lock fail at once; without it start-up would block until the other
  // instance exits.
  if (::flock(fd, LOCK_EX | LOCK_NB) != 0) {
    ::close(fd);
    return false;
  }
  state.default_log_lock = fd;
  return true;
}

std::shared_ptr<spdlog::sinks::sink> MakeConsoleSink() {
  auto sink = std::make_shared<spdlog::sinks::stderr_color_sink_mt>();
  // %^ and %$ bound the coloured part, here the level alone.
  sink->set_pattern("[%H:%M:%S.%e] [%n] [%^%l%$] %v");
  return sink;
}

}  // namespace

std::string EffectiveLogLevel(std::string level, bool verbose) {
  if (verbose && string::ascii_equal_case(level, "info")) {
    level = "trace";
  }
  return level;
}

// Writes *level only on a match, so a caller keeps its earlier value when the text is not a level.
bool ParseLogLevel(std::string_view text, spdlog::level::level_enum* level) {
  static const std::pair<std::string_view, spdlog::level::level_enum> kLevels[] = {
      {"trace", spdlog::level::trace},       {"debug", spdlog::level::debug},
      {"info", spdlog::level::info},         {"warn", spdlog::level::warn},
      {"warning", spdlog::level::warn},      {"error", spdlog::level::err},
      {"critical", spdlog::level::critical}, {"off", spdlog::level::off},
  };
  for (const auto& [name, value] : kLevels) {
    if (string::ascii_equal_case(text, name)) {
      *level = value;
      return true;
    }
  }
  return false;
}

void InitLoggingEarly() {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  if (!state.console) {
    state.console = MakeConsoleSink();
    state.sinks->add_sink(state.console);
  }
}

std::optional<std::map<std::string, std::string>> ParseCategoryLevelsFromConfig(
    const std::filesystem::path& config_path, std::string* error) {
  std::map<std::string, std::string> levels;
  std::error_code ec;
  // The error_code overload does not throw: a path that cannot be examined counts as a missing
  // file.
  if (!std::filesystem::is_regular_file(config_path, ec)) {
    return levels;
  }
  toml::table root;
  try {
    root = toml::parse_file(config_path.string());
  } catch (const toml::parse_error&) {
    // LoadConfig reports a broken file; logging just keeps its defaults.
    return levels;
  }
  if (const toml::table* table = root["log_categories"].as_table()) {
    for (auto&& [key, node] : *table) {
      // value_exact takes only a TOML string, so a number given as a level is an error and is not
      // converted.
      std::optional<std::string> text = node.value_exact<std::string>();
      spdlog::level::level_enum level;
      if (!text || !ParseLogLevel(*text, &level)) {
        if (error) {
          *error = fmt::format(
              "{}:{}: log category '{}' needs a level name (trace, debug, info, warn, error, "
              "critical or off)",
              config_path.string(), node.source().begin.line, key.str());
        }
        // One bad entry rejects the whole table, with the good entries read before it.
        return std::nullopt;
      }
      levels.emplace(std::string(key.str()), *text);
    }
  }
  return levels;
}

LogConfig BuildLogConfig(const char* file, std::string_view level,
                         std::map<std::string, std::string> category_levels) {
  LogConfig config;
  config.file = file != nullptr ? file : "";
  config.level = std::string(level);
  config.category_levels = std::move(category_levels);
  return config;
}

void InitLogging(const LogConfig& config) {
  // Called before the lock below, because it takes the same non-recursive mutex.
  InitLoggingEarly();
  auto& state = State();
  std::string file_error;
  std::string taken_path;
  std::string path = config.file;
  {
    std::lock_guard lock(state.mutex);
    if (!ParseLogLevel(config.level, &state.level)) {
      state.level = spdlog::level::info;
    }
    state.category_levels = config.category_levels;
    if (path.empty() && !config.log_folder.empty()) {
      std::error_code ec;
      std::filesystem::create_directories(config.log_folder, ec);
      path = (std::filesystem::path(config.log_folder) / (config.app_name + ".log")).string();
      // The lock must come before the file sink, which truncates the file on opening; a second
      // instance would otherwise wipe the first one's log. For the app name "app" and process 4321
      // the second instance gets app.4321.log.
      if (!LockDefaultLog(state, path)) {
        taken_path = path;
        path = (std::filesystem::path(config.log_folder) /
                fmt::format("{}.{}.log", config.app_name, ::getpid()))
                   .string();
      }
    }
    // Once a file is open, a later call still changes the levels but keeps that file.
    if (!path.empty() && !state.file) {
      try {
        state.file = std::make_shared<spdlog::sinks::basic_file_sink_mt>(path, true);
        state.file->set_pattern(kPattern);
        state.sinks->add_sink(state.file);
      } catch (const spdlog::spdlog_ex& e) {
        file_error = e.what();
      }
    }
    // Categories registered before this call still have the earlier levels.
    ApplyLevels(state);
  }
  // Logged only after the mutex is released: KILN_LOG_CATEGORY may register the category, which
  // locks the mutex again and would deadlock.
  if (!taken_path.empty()) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("kiln"), "Logging to {}: another instance is writing {}", path,
                  taken_path);
  }
  if (!file_error.empty()) {
    KILN_LOG_ERROR(KILN_LOG_CATEGORY("kiln"), "Cannot open log file {}: {}", path, file_error);
  }
}

// Both flags run the same callback, which works the level out from the pair, since neither decides
// it alone. Levels set for single categories still win.
void RegisterLogLevelCallback() {
  auto apply = [](const std::string&) {
    auto& state = State();
    std::lock_guard lock(state.mutex);
    ParseLogLevel(EffectiveLogLevel(FLAGS_log_level.get(), FLAGS_log_verbose.get()), &state.level);
    ApplyLevels(state);
  };
  cvar::RegisterChangeCallback("log_level", apply);
  cvar::RegisterChangeCallback("log_verbose", apply);
}

void AddSink(std::shared_ptr<spdlog::sinks::sink> sink) {
  // The state mutex is not needed here: the _mt sink guards its own list.
  State().sinks->add_sink(sink);
}

void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink) {
  State().sinks->remove_sink(sink);
}

uint32_t RegisterLogCategory(std::string_view name) {
  auto& state = State();
  std::lock_guard lock(state.mutex);
  for (size_t i = 0; i < state.loggers.size(); ++i) {
    if (state.loggers[i]->name() == name) {
      return static_cast<uint32_t>(i);
    }
  }
  if (state.loggers.size() >= kMaxCategories) {
    return UINT32_MAX;
  }
  auto logger = std::make_shared<spdlog::logger>(std::string(name), state.sinks);
  logger->set_level(LevelFor(state, logger->name()));
  // Lines at info and above are flushed as they are logged; trace and debug lines may stay in the
  // file's buffer until the next flush.
  logger->flush_on(spdlog::level::info);
  uint32_t id = static_cast<uint32_t>(state.loggers.size());
  state.loggers.push_back(logger);
  // The release pairs with the acquire in GetLoggerRaw, so a thread that sees the pointer also
  // sees the finished logger.
  state.raw[id].store(logger.get(), std::memory_order_release);
  return id;
}

spdlog::logger* GetLoggerRaw(uint32_t id) {
  if (id >= kMaxCategories) {
    return nullptr;
  }
  return State().raw[id].load(std::memory_order_acquire);
}

void FlushLogging() {
  State().sinks->flush();
}

void LogToFileAlone(std::string_view category, spdlog::level::level_enum level,
                    std::string_view text) {
  auto& state = State();
  std::shared_ptr<spdlog::sinks::sink> file;
  {
    // The lock covers only the copy of the pointer, so a slow write does not hold up registration
    // or level changes; the copy keeps the sink alive meanwhile.
    std::lock_guard lock(state.mutex);
    file = state.file;
  }
  if (file != nullptr) {
    // This goes past the category's logger, so its level filters nothing here; the level given is
    // only recorded with the line.
    file->log(spdlog::details::log_msg(spdlog::source_loc{}, category, level, text));
    file->flush();
  }
}

}  // namespace kiln
