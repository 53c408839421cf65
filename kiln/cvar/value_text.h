// Conversions between flag values and their texts.
#pragma once

#include <charconv>
#include <cstdint>
#include <filesystem>
#include <optional>
#include <string>
#include <string_view>

#include "kiln/cvar/cvar.h"

namespace kiln::cvar {

// Strict boolean texts of the runtime's flags: true/false, yes/no, on/off, 1/0 (any case).
std::optional<bool> ParseStrictBool(std::string_view text);

// Declared without a body, so a Flag of a type that has no specialization does not compile. A
// specialization supplies kType for the registry entry, Parse for set and Format for get and the
// default text; Parse should accept what Format writes, so that a listed value can be set again.
template <typename T>
struct ValueText;

template <>
struct ValueText<bool> {
  static constexpr int32_t kType = kTypeBoolean;
  static std::optional<bool> Parse(std::string_view text) { return ParseStrictBool(text); }
  static std::string Format(bool value) { return value ? "true" : "false"; }
};

// Shared by the integer types; the type code is a parameter because it cannot be derived from Int
// here.
template <typename Int, int32_t Type>
struct IntegerText {
  static constexpr int32_t kType = Type;
  static std::optional<Int> Parse(std::string_view text) {
    Int value{};
    auto [end, ec] = std::from_chars(text.data(), text.data() + text.size(), value);
    // The whole text must be one number in range: "12a" stops early, "3000000000" overflows
    // int32_t, and from_chars takes neither a leading space nor a plus sign. A minus sign is
    // refused for uint64_t.
    if (ec != std::errc() || end != text.data() + text.size() || text.empty()) {
      return std::nullopt;
    }
    return value;
  }
  static std::string Format(Int value) { return std::to_string(value); }
};

template <>
struct ValueText<int32_t> : IntegerText<int32_t, kTypeInt32> {};
template <>
struct ValueText<int64_t> : IntegerText<int64_t, kTypeInt64> {};
template <>
struct ValueText<uint64_t> : IntegerText<uint64_t, kTypeUInt64> {};

template <>
struct ValueText<double> {
  static constexpr int32_t kType = kTypeDouble;
  static std::optional<double> Parse(std::string_view text);
  static std::string Format(double value);
};

template <>
struct ValueText<std::string> {
  static constexpr int32_t kType = kTypeString;
  // Every text is a valid string, so only a flag's validator can refuse one.
  static std::optional<std::string> Parse(std::string_view text) { return std::string(text); }
  static std::string Format(const std::string& value) { return value; }
};

template <>
struct ValueText<std::filesystem::path> {
  static constexpr int32_t kType = kTypePath;
  static std::optional<std::filesystem::path> Parse(std::string_view text) {
    return std::filesystem::path(text);
  }
  static std::string Format(const std::filesystem::path& value) { return value.string(); }
};

}  // namespace kiln::cvar
