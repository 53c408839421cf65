// The runtime's logging: named categories, each an spdlog logger, all writing to one set
// of sinks (standard error, the log file, and any sink the program adds).
#pragma once

#include <cstdint>
#include <filesystem>
#include <map>
#include <memory>
#include <new>
#include <optional>
#include <string>
#include <string_view>

#include <spdlog/logger.h>
#include <spdlog/sinks/sink.h>

namespace kiln {

struct LogConfig {
  std::string file;  // the log file named by the user; empty for the default file
  std::string level = "info";
  std::map<std::string, std::string> category_levels;
  // Set for the default file: <log_folder>/<app_name>.log.
  std::string app_name;
  std::string log_folder;
};

// Standard-error logging until InitLogging, so start-up errors are seen.
void InitLoggingEarly();

// The [log_categories] table of the configuration file: category name -> level text.
// A missing file, or one that does not parse (LoadConfig reports that), gives an empty
// map; a level that is not a level name gives none, with `error` naming the file, the line
// and the category.
std::optional<std::map<std::string, std::string>> ParseCategoryLevelsFromConfig(
    const std::filesystem::path& config_path, std::string* error);

LogConfig BuildLogConfig(const char* file, std::string_view level,
                         std::map<std::string, std::string> category_levels);

// Opens the log file and applies the levels. When the file cannot be opened, logging goes
// on to standard error and the failure is logged. The default file belongs to one running
// instance at a time: a second instance writes <log_folder>/<app_name>.<pid>.log and says
// so in its first line.
void InitLogging(const LogConfig& config);

// Applies later changes of the log_level and log_verbose flags.
void RegisterLogLevelCallback();

// Every category's messages also go to `sink`.
void AddSink(std::shared_ptr<spdlog::sinks::sink> sink);
void RemoveSink(const std::shared_ptr<spdlog::sinks::sink>& sink);

// The id of a category; the same name always gives the same id.
uint32_t RegisterLogCategory(std::string_view name);
// The category's logger, or null for an unknown id.
spdlog::logger* GetLoggerRaw(uint32_t id);

void FlushLogging();

// For a line that must not wait on the other sinks (a standard error write that blocks holds
// every category's messages up): writes `text` under `category` straight into the log file
// and flushes it. Nothing without a log file.
void LogToFileAlone(std::string_view category, spdlog::level::level_enum level,
                    std::string_view text);

// The level that logging uses: verbose raises "info" (only) to "trace".
std::string EffectiveLogLevel(std::string level, bool verbose);

// Level names, in any letter case: trace, debug, info, warn (or warning), error, critical,
// off.
bool ParseLogLevel(std::string_view text, spdlog::level::level_enum* level);

template <typename... Args>
void LogTo(uint32_t category, spdlog::level::level_enum level, spdlog::source_loc where,
           fmt::format_string<Args...> format, Args&&... args) {
  spdlog::logger* logger = GetLoggerRaw(category);
  if (logger != nullptr && logger->should_log(level)) {
    try {
      logger->log(where, level, format, std::forward<Args>(args)...);
    } catch (const std::bad_alloc&) {
      // A line there is no memory for is lost (spdlog's own report of it needs memory too);
      // the program goes on to say what ran short where it can.
    }
  }
}

}  // namespace kiln

// A category id, registered once per call site on first use.
#define KILN_LOG_CATEGORY(name)                                         \
  ([]() -> uint32_t {                                                   \
    static const uint32_t category = ::kiln::RegisterLogCategory(name); \
    return category;                                                    \
  }())

#define KILN_LOG_AT(category, level, ...)                                                 \
  ::kiln::LogTo(category, level, spdlog::source_loc{__FILE__, __LINE__, SPDLOG_FUNCTION}, \
                __VA_ARGS__)
#define KILN_LOG_TRACE(category, ...) KILN_LOG_AT(category, spdlog::level::trace, __VA_ARGS__)
#define KILN_LOG_DEBUG(category, ...) KILN_LOG_AT(category, spdlog::level::debug, __VA_ARGS__)
#define KILN_LOG_INFO(category, ...) KILN_LOG_AT(category, spdlog::level::info, __VA_ARGS__)
#define KILN_LOG_WARN(category, ...) KILN_LOG_AT(category, spdlog::level::warn, __VA_ARGS__)
#define KILN_LOG_ERROR(category, ...) KILN_LOG_AT(category, spdlog::level::err, __VA_ARGS__)
