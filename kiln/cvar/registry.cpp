/*
 * Keeps the flags and change callbacks in one process-wide registry behind a single mutex. A
 * FlagRegistrar adds its entry on construction and removes it on destruction; setting a flag goes
 * through the entry's own set and get functions, called with that mutex held. The mutex is not
 * recursive, so set, get, changed and an apply_ edit must not call back into this module, while
 * change callbacks run after it is released and may.
 */
#include <algorithm>
#include <utility>
#include <vector>

#include "kiln/cvar/registry.h"

namespace kiln::cvar {
namespace detail {

Registry& GetRegistry() {
  static Registry* registry = new Registry();  // never destroyed: flags outlive statics
  return *registry;
}

}  // namespace detail

using detail::GetRegistry;

bool RegisterFlag(FlagEntry entry) {
  if (entry.name.empty() || !entry.set || !entry.get) {
    return false;
  }
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  std::string name = entry.name;
  // emplace leaves an existing entry alone, so the first registration of a name wins and a
  // duplicate returns false.
  return registry.flags.emplace(std::move(name), detail::FlagRecord{std::move(entry)}).second;
}

void UnregisterFlag(std::string_view name) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(name);
  if (it != registry.flags.end()) {
    registry.flags.erase(it);
  }
}

FlagRegistrar::FlagRegistrar(FlagEntry entry) {
  // Copied first because the entry is moved away. The name is kept only on success: a registrar
  // refused as a duplicate must not unregister the first owner's flag.
  std::string name = entry.name;
  if (RegisterFlag(std::move(entry))) {
    name_ = std::move(name);
  }
}

FlagRegistrar::FlagRegistrar(FlagRegistrar&& other) noexcept
    : name_(std::exchange(other.name_, {})) {}

FlagRegistrar& FlagRegistrar::operator=(FlagRegistrar&& other) noexcept {
  if (this != &other) {
    if (!name_.empty()) {
      UnregisterFlag(name_);
    }
    name_ = std::exchange(other.name_, {});
  }
  return *this;
}

FlagRegistrar::~FlagRegistrar() {
  if (!name_.empty()) {
    UnregisterFlag(name_);
  }
}

void FlagRegistrar::apply_(const std::function<void(FlagEntry&)>& edit) {
  if (name_.empty()) {
    return;
  }
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(name_);
  if (it != registry.flags.end()) {
    // The map key does not follow the entry, so an edit that changes the name would leave the flag
    // listed under one name and found under another.
    edit(it->second.entry);
  }
}

std::vector<FlagInfo> ListFlags() {
  auto& registry = GetRegistry();
  std::vector<FlagInfo> result;
  {
    std::lock_guard lock(registry.mutex);
    for (const auto& [name, record] : registry.flags) {
      const FlagEntry& e = record.entry;
      result.push_back(FlagInfo{e.name, e.type, e.category, e.help, e.lifecycle, e.default_text,
                                e.get(), record.source});
    }
  }
  // The map already yields names in order and a stable sort keeps it within a category: cache_root
  // stays ahead of game_data_root in Storage.
  std::stable_sort(result.begin(), result.end(),
                   [](const FlagInfo& a, const FlagInfo& b) { return a.category < b.category; });
  return result;
}

std::optional<std::string> GetFlagText(std::string_view name) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  auto it = registry.flags.find(name);
  if (it == registry.flags.end()) {
    return std::nullopt;
  }
  return it->second.entry.get();
}

bool SetFlagText(std::string_view name, std::string_view text, ValueSource source,
                 std::string* error) {
  auto& registry = GetRegistry();
  std::vector<ChangeCallback> to_run;
  std::string value;
  {
    std::lock_guard lock(registry.mutex);
    auto it = registry.flags.find(name);
    if (it == registry.flags.end()) {
      if (error) {
        *error = "unknown flag --" + std::string(name);
      }
      return false;
    }
    detail::FlagRecord& record = it->second;
    // An equal source passes, so the later of two command line values wins. With kCommandLine (3)
    // stored, a kConfigFile (2) text returns here without being parsed.
    if (source < record.source) {
      return true;
    }
    if (!record.entry.set(text)) {
      if (error) {
        *error = "bad value '" + std::string(text) + "' for flag --" + std::string(name);
      }
      return false;
    }
    record.source = source;
    if (record.entry.changed) {
      record.entry.changed();
    }
    // Read back rather than taken from the text, so callbacks get the flag's own form: "YES" on a
    // Flag<bool> arrives as "true".
    value = record.entry.get();
    for (const auto& [id, cb] : registry.callbacks) {
      if (cb.flag == name) {
        // Copied so that a callback may unregister itself or others while the copies run.
        to_run.push_back(cb.callback);
      }
    }
  }
  // Outside the lock: a callback may read or set flags itself.
  for (const auto& callback : to_run) {
    callback(value);
  }
  return true;
}

uint64_t RegisterChangeCallback(std::string_view name, ChangeCallback callback) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  uint64_t id = registry.next_callback_id++;
  // The name is not checked against the flags, so a callback may be registered before its flag is.
  registry.callbacks.emplace(id,
                             detail::Registry::Callback{std::string(name), std::move(callback)});
  return id;
}

void UnregisterChangeCallback(uint64_t id) {
  auto& registry = GetRegistry();
  std::lock_guard lock(registry.mutex);
  registry.callbacks.erase(id);
}

}  // namespace kiln::cvar
