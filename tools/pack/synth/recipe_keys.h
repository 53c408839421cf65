// Reads the keys of one recipe table: each read checks the key's type (and range), the first
// fault is kept, prefixed by where the table is, and every later read fails; `NoOthers`
// refuses a key nothing read, so a misspelt key is not silently ignored.
#pragma once

#include <set>
#include <string>

#include <toml++/toml.h>

namespace starvane::pack::synth {

class RecipeKeys {
 public:
  RecipeKeys(const toml::table& table, std::string where, std::string* error)
      : table_(table), where_(std::move(where)), error_(error) {}

  const std::string& where() const { return where_; }
  std::string* error() const { return error_; }
  bool ok() const { return ok_; }
  bool Has(const char* key) const { return table_.get(key) != nullptr; }

  // Each leaves `out` as it was when the key is absent (and not required).
  bool Number(const char* key, double low, double high, double* out, bool required = false);
  bool Text(const char* key, std::string* out);
  bool Flag(const char* key, bool* out);
  // The array (of tables) under `key`, or null when it is absent or faulty.
  const toml::array* Tables(const char* key);
  const toml::array* Array(const char* key);

  bool NoOthers();
  // Records the fault (if it is the first) and returns false.
  bool Fail(const std::string& fault);

 private:
  // The node of a key being read, or null when absent or after a fault.
  const toml::node* Read(const char* key);

  const toml::table& table_;
  std::string where_;
  std::string* error_;
  std::set<std::string> used_;
  bool ok_ = true;
};

}  // namespace starvane::pack::synth
