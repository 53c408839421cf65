// Writing a title image: the pack tool builds the game's image with it, and tests build
// small images of their own.
#pragma once

#include <cstdint>
#include <map>
#include <span>
#include <string>
#include <string_view>
#include <variant>
#include <vector>

#include "kiln/xex/xex_format.h"

namespace kiln::xex {

class ImageBuilder {
 public:
  ImageBuilder(uint32_t title_id, uint32_t image_base, uint32_t image_size, uint32_t entry_point);

  // Each returns false when the name is empty or already taken.
  bool AddF32(std::string_view name, float value);
  bool AddS32(std::string_view name, int32_t value);
  bool AddF32Array(std::string_view name, std::vector<float> values);
  bool AddS32Array(std::string_view name, std::vector<int32_t> values);
  bool AddString(std::string_view name, std::string value);
  bool AddStringArray(std::string_view name, std::vector<std::string> values);
  bool AddBytes(std::string_view name, std::vector<uint8_t> bytes);

  // The image's bytes; its length never exceeds the image size given at construction
  // (an image that would is refused: empty result).
  std::vector<uint8_t> Build() const;

 private:
  using Value = std::variant<float, int32_t, std::vector<float>, std::vector<int32_t>, std::string,
                             std::vector<std::string>, std::vector<uint8_t>>;
  bool Add(std::string_view name, Value value);

  uint32_t title_id_;
  uint32_t image_base_;
  uint32_t image_size_;
  uint32_t entry_point_;
  std::map<std::string, Value, std::less<>> records_;  // sorted: the directory's order
};

}  // namespace kiln::xex
