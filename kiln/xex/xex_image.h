// Reading and validating a title image in memory (a file's bytes, or the image where the
// runtime mapped it in guest memory).
#pragma once

#include <cstdint>
#include <optional>
#include <span>
#include <string>
#include <string_view>

#include "kiln/xex/xex_format.h"

namespace kiln::xex {

struct ImageHeader {
  uint32_t version = 0;
  uint32_t title_id = 0;
  uint32_t image_base = 0;
  uint32_t image_size = 0;
  uint32_t entry_point = 0;
  uint32_t directory_offset = 0;
  uint32_t directory_count = 0;
  uint32_t names_offset = 0;
  uint32_t names_size = 0;
};

struct Record {
  std::string_view name;
  RecordType type;
  uint32_t value_offset;  // from the start of the image
  uint32_t count;
};

// The guest range size an image's header records (the image may be shorter); 0 when
// `header` is too short to hold a header. Says nothing about the rest of the image.
uint32_t RecordedImageSize(std::span<const uint8_t> header);

// The outcome of checking an image: kStatusSuccess, or a failure status with what is wrong in
// words ("the file is empty", "the records are unsorted: 'a' follows 'b'").
struct ImageCheck {
  uint32_t status = kStatusSuccess;
  std::string fault;
};

// Checks the whole image: header, bounds of every record and value, directory order. Fills
// `header` when the image is valid. A structure past the file's end but within the image
// size the header records is reported as the file cut short.
ImageCheck ValidateImage(std::span<const uint8_t> image, ImageHeader* header);

// Lookups over an image that passed ValidateImage.
class ImageView {
 public:
  // Validates first; nullopt (with what was found in `check`) when the image is bad.
  static std::optional<ImageView> Open(std::span<const uint8_t> image, ImageCheck* check);

  const ImageHeader& header() const { return header_; }
  std::span<const uint8_t> bytes() const { return image_; }
  uint32_t record_count() const { return header_.directory_count; }
  Record RecordAt(uint32_t index) const;
  std::optional<Record> Find(std::string_view name) const;

  uint32_t ReadU32(uint32_t offset) const;
  float ReadF32(uint32_t offset) const;
  // The text of a kString record, or element `index` of a kStringArray record.
  std::string_view StringOf(const Record& record) const;
  std::string_view StringElement(const Record& record, uint32_t index) const;

 private:
  ImageView(std::span<const uint8_t> image, const ImageHeader& header)
      : image_(image), header_(header) {}

  std::span<const uint8_t> image_;
  ImageHeader header_;
};

}  // namespace kiln::xex
