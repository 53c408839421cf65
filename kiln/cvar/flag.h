// Typed flags for the runtime's own settings, registered with the flag module by their
// static constructor.
#pragma once

#include <mutex>
#include <optional>
#include <string>
#include <utility>

#include "kiln/cvar/cvar.h"
#include "kiln/cvar/value_text.h"

namespace kiln::cvar {

template <typename T>
class Flag {
 public:
  // Returns an error message for a value the flag must refuse.
  using Validator = std::optional<std::string> (*)(const T&);

  Flag(const char* name, T default_value, const char* category, const char* help,
       int32_t lifecycle = kLifecycleLive, Validator validator = nullptr)
      : value_(default_value), validator_(validator) {
    FlagEntry entry;
    entry.name = name;
    entry.type = ValueText<T>::kType;
    entry.category = category;
    entry.help = help;
    entry.lifecycle = lifecycle;
    entry.default_text = ValueText<T>::Format(default_value);
    entry.set = [this](std::string_view text) { return SetText(text); };
    entry.get = [this] { return ValueText<T>::Format(get()); };
    registrar_.emplace(std::move(entry));
  }

  T get() const {
    std::lock_guard lock(mutex_);
    return value_;
  }
  const std::string& name() const { return registrar_->name(); }

 private:
  bool SetText(std::string_view text) {
    std::optional<T> parsed = ValueText<T>::Parse(text);
    if (!parsed || (validator_ && validator_(*parsed))) {
      return false;
    }
    std::lock_guard lock(mutex_);
    value_ = std::move(*parsed);
    return true;
  }

  mutable std::mutex mutex_;
  T value_;
  Validator validator_;
  std::optional<FlagRegistrar> registrar_;
};

}  // namespace kiln::cvar

// A flag is made once and never destroyed: the title's threads read flags until the process
// ends.
#define KILN_DEFINE_FLAG(type, name, default_value, category, help, ...) \
  ::kiln::cvar::Flag<type>& FLAGS_##name =                               \
      *new ::kiln::cvar::Flag<type>(#name, default_value, category, help, ##__VA_ARGS__)
#define KILN_DECLARE_FLAG(type, name) extern ::kiln::cvar::Flag<type>& FLAGS_##name
