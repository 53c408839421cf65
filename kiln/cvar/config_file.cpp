#include <sstream>
#include <system_error>

#include <fmt/format.h>
#include <toml++/toml.h>

#include "kiln/base/filesystem.h"
#include "kiln/cvar/registry.h"

namespace kiln::cvar {
namespace {

// The table that logging reads (category = level); it holds no flags.
constexpr std::string_view kLogCategoriesTable = "log_categories";

std::optional<std::string> NodeText(const toml::node& node) {
  if (auto v = node.value_exact<bool>()) {
    return *v ? "true" : "false";
  }
  if (auto v = node.value_exact<int64_t>()) {
    return std::to_string(*v);
  }
  if (auto v = node.value_exact<double>()) {
    return fmt::format("{}", *v);
  }
  if (auto v = node.value_exact<std::string>()) {
    return *v;
  }
  return std::nullopt;
}

bool ApplyValue(const std::filesystem::path& path, std::string_view key, const toml::node& node,
                std::string* error) {
  auto fail = [&](const std::string& what) {
    if (error) {
      *error = fmt::format("{}:{}: {}", path.string(), node.source().begin.line, what);
    }
    return false;
  };
  std::optional<std::string> text = NodeText(node);
  if (!text) {
    return fail(fmt::format("flag '{}' needs a boolean, number or text value", key));
  }
  std::string set_error;
  if (!SetFlagText(key, *text, ValueSource::kConfigFile, &set_error)) {
    return fail(set_error);
  }
  return true;
}

void InsertTyped(toml::table& table, const FlagInfo& flag) {
  switch (flag.type) {
    case kTypeBoolean:
      table.insert_or_assign(flag.name, flag.value == "true");
      return;
    case kTypeInt32:
    case kTypeInt64:
      table.insert_or_assign(flag.name, std::stoll(flag.value));
      return;
    case kTypeDouble:
      table.insert_or_assign(flag.name, std::stod(flag.value));
      return;
    default:
      // Unsigned values may not fit a TOML integer; they are stored as text.
      table.insert_or_assign(flag.name, flag.value);
      return;
  }
}

}  // namespace

bool LoadConfig(const std::filesystem::path& path, std::string* error) {
  toml::table root;
  try {
    root = toml::parse_file(path.string());
  } catch (const toml::parse_error& e) {
    if (error) {
      *error = fmt::format("{}:{}:{}: {}", path.string(), e.source().begin.line,
                           e.source().begin.column, e.description());
    }
    return false;
  }
  for (auto&& [key, node] : root) {
    if (key.str() == kLogCategoriesTable) {
      continue;
    }
    if (const toml::table* category = node.as_table()) {
      for (auto&& [flag_key, flag_node] : *category) {
        if (!ApplyValue(path, flag_key.str(), flag_node, error)) {
          return false;
        }
      }
    } else if (!ApplyValue(path, key.str(), node, error)) {
      return false;
    }
  }
  return true;
}

bool SaveConfig(const std::filesystem::path& path, std::string* error) {
  toml::table root;
  std::error_code ec;
  if (std::filesystem::exists(path, ec)) {
    try {
      root = toml::parse_file(path.string());
    } catch (const toml::parse_error& e) {
      // Never overwrite a file the user wrote that we cannot read back.
      if (error) {
        *error = fmt::format("{}:{}: not saved, the file does not parse: {}", path.string(),
                             e.source().begin.line, e.description());
      }
      return false;
    }
  }
  for (const FlagInfo& flag : ListFlags()) {
    // Only what was changed while running is the user's choice to keep; a value from the
    // command line or the environment was meant for this run, and the file's own entries
    // stay as the user wrote them.
    if (flag.source != ValueSource::kRuntime) {
      continue;
    }
    root.erase(flag.name);
    toml::table* category = root[flag.category].as_table();
    if (flag.value == flag.default_text) {
      if (category) {
        category->erase(flag.name);
      }
      continue;
    }
    if (!category) {
      root.insert_or_assign(flag.category, toml::table{});
      category = root[flag.category].as_table();
    }
    InsertTyped(*category, flag);
  }
  std::ostringstream text;
  text << root << "\n";
  if (!filesystem::WriteFileAtomically(path, text.str(), error)) {
    return false;
  }
  return true;
}

}  // namespace kiln::cvar
