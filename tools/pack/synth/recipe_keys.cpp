/*
 * Reads typed values from one TOML table while noting which keys were asked for, and keeps the
 * first fault. After a fault the readers yield nothing more, so a caller may read several keys and
 * check once. NoOthers belongs after the last read, since it refuses keys not asked for by then.
 */
#include "tools/pack/synth/recipe_keys.h"

#include <fmt/format.h>

namespace starvane::pack::synth {

const toml::node* RecipeKeys::Read(const char* key) {
  used_.insert(key);
  return ok_ ? table_.get(key) : nullptr;
}

bool RecipeKeys::Number(const char* key, double low, double high, double* out, bool required) {
  const toml::node* node = Read(key);
  // An absent optional key leaves *out untouched, so the caller's default stands.
  if (!ok_ || (node == nullptr && !required)) {
    return ok_;
  }
  // The comparisons are negated so that NaN, which fails both, is refused too.
  if (node == nullptr || !node->is_number() || !(*node->value<double>() >= low) ||
      !(*node->value<double>() <= high)) {
    return Fail(fmt::format("'{}' must be a number from {} to {}", key, low, high));
  }
  *out = *node->value<double>();
  return true;
}

bool RecipeKeys::Text(const char* key, std::string* out) {
  const toml::node* node = Read(key);
  if (node == nullptr) {
    return ok_;
  }
  if (!node->is_string()) {
    return Fail(fmt::format("'{}' must be text", key));
  }
  *out = *node->value<std::string>();
  return true;
}

bool RecipeKeys::Flag(const char* key, bool* out) {
  const toml::node* node = Read(key);
  if (node == nullptr) {
    return ok_;
  }
  if (!node->is_boolean()) {
    return Fail(fmt::format("'{}' must be true or false", key));
  }
  *out = *node->value<bool>();
  return true;
}

// Null means either an absent key or a fault; only a fault makes later calls fail.
const toml::array* RecipeKeys::Tables(const char* key) {
  const toml::node* node = Read(key);
  if (node != nullptr && !node->is_array_of_tables()) {
    Fail(fmt::format("'{}' must be [[{}]] tables", key, key));
    return nullptr;
  }
  return node == nullptr ? nullptr : node->as_array();
}

const toml::array* RecipeKeys::Array(const char* key) {
  const toml::node* node = Read(key);
  if (node != nullptr && !node->is_array()) {
    Fail(fmt::format("'{}' must be an array", key));
    return nullptr;
  }
  return node == nullptr ? nullptr : node->as_array();
}

bool RecipeKeys::NoOthers() {
  for (const auto& [key, value] : table_) {
    if (ok_ && used_.count(std::string(key.str())) == 0) {
      Fail(fmt::format("unknown key '{}'", key.str()));
    }
  }
  return ok_;
}

// Only the first fault is kept, and false comes back each time so readers can return the call
// directly.
bool RecipeKeys::Fail(const std::string& fault) {
  if (ok_) {
    *error_ = fmt::format("{}: {}", where_, fault);
    ok_ = false;
  }
  return false;
}

}  // namespace starvane::pack::synth
