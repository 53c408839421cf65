// The title's data: every tuning constant, colour, table and text, looked up by its
// dotted role name in the title image. Subsystems bind what they need once at start-up
// into tuning structs; a missing or ill-typed entry stops start-up with its name.
#pragma once

#include <array>
#include <cstdint>
#include <span>
#include <stdexcept>
#include <string>
#include <string_view>
#include <vector>

#include "kiln/xex/xex_image.h"

namespace starvane {

class TitleDataError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

struct Colour {
  float r = 0.0f;
  float g = 0.0f;
  float b = 0.0f;
  float a = 1.0f;
};

struct Point2 {
  float x = 0.0f;
  float y = 0.0f;
};

class TitleData {
 public:
  // Over an image in memory: guest memory at the image base, or a buffer in tests.
  // Throws TitleDataError when the image does not validate.
  explicit TitleData(std::span<const uint8_t> image);

  uint32_t title_id() const { return view_.header().title_id; }
  bool Has(std::string_view name) const;

  // A float entry; an integer entry is taken as its float value.
  float GetFloat(std::string_view name) const;
  int32_t GetInt(std::string_view name) const;
  // `count` 0 takes any length; otherwise the entry must hold exactly `count` values.
  std::vector<float> GetFloats(std::string_view name, size_t count = 0) const;
  std::vector<int32_t> GetInts(std::string_view name, size_t count = 0) const;
  // Three (opaque) or four floats.
  Colour GetColour(std::string_view name) const;
  // An even number of floats, pairs of x and y.
  std::vector<Point2> GetPoints(std::string_view name, size_t count = 0) const;
  std::string GetString(std::string_view name) const;
  std::vector<std::string> GetStrings(std::string_view name, size_t count = 0) const;

  // Names of every entry that starts with `prefix`, in sorted order.
  std::vector<std::string> NamesWithPrefix(std::string_view prefix) const;

 private:
  kiln::xex::Record Require(std::string_view name,
                            std::initializer_list<kiln::xex::RecordType> types,
                            const char* wanted) const;
  void RequireCount(const kiln::xex::Record& record, size_t count) const;

  kiln::xex::ImageView view_;
};

}  // namespace starvane
