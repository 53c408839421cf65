#include "kiln/xex/xex_image.h"

#include <bit>
#include <cstring>

namespace kiln::xex {
namespace {

uint32_t LoadU32(std::span<const uint8_t> bytes, uint64_t offset) {
  return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) |
         (uint32_t{bytes[offset + 2]} << 8) | uint32_t{bytes[offset + 3]};
}

uint16_t LoadU16(std::span<const uint8_t> bytes, uint64_t offset) {
  return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

bool InBounds(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size) {
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

Record LoadRecord(std::span<const uint8_t> image, const ImageHeader& header, uint32_t index) {
  uint64_t entry = header.directory_offset + uint64_t{index} * kDirectoryEntrySize;
  uint32_t name_offset = LoadU32(image, entry);
  uint16_t name_length = LoadU16(image, entry + 4);
  const char* names = reinterpret_cast<const char*>(image.data() + header.names_offset);
  return Record{std::string_view(names + name_offset, name_length),
                static_cast<RecordType>(LoadU16(image, entry + 6)), LoadU32(image, entry + 8),
                LoadU32(image, entry + 12)};
}

bool ValueInBounds(std::span<const uint8_t> image, const Record& record) {
  uint64_t count = record.count;
  switch (record.type) {
    case RecordType::kF32:
    case RecordType::kS32:
      return count == 1 && record.value_offset % 4 == 0 && InBounds(image, record.value_offset, 4);
    case RecordType::kF32Array:
    case RecordType::kS32Array:
      return record.value_offset % 4 == 0 && InBounds(image, record.value_offset, count * 4);
    case RecordType::kString:
      return InBounds(image, record.value_offset, count + 1) &&
             image[record.value_offset + count] == 0;
    case RecordType::kBytes:
      return InBounds(image, record.value_offset, count);
    case RecordType::kStringArray: {
      if (record.value_offset % 4 != 0 || !InBounds(image, record.value_offset, count * 8)) {
        return false;
      }
      for (uint64_t i = 0; i < count; ++i) {
        uint32_t offset = LoadU32(image, record.value_offset + i * 8);
        uint32_t length = LoadU32(image, record.value_offset + i * 8 + 4);
        if (!InBounds(image, offset, uint64_t{length} + 1) || image[offset + length] != 0) {
          return false;
        }
      }
      return true;
    }
  }
  return false;
}

}  // namespace

const char* RecordTypeName(RecordType type) {
  switch (type) {
    case RecordType::kF32:
      return "float";
    case RecordType::kS32:
      return "integer";
    case RecordType::kF32Array:
      return "float array";
    case RecordType::kS32Array:
      return "integer array";
    case RecordType::kString:
      return "text";
    case RecordType::kStringArray:
      return "text array";
    case RecordType::kBytes:
      return "bytes";
  }
  return "unknown";
}

uint32_t RecordedImageSize(std::span<const uint8_t> header) {
  return header.size() < kHeaderSize ? 0 : LoadU32(header, header::kImageSize);
}

uint32_t ValidateImage(std::span<const uint8_t> image, ImageHeader* out) {
  if (image.size() < kHeaderSize || LoadU32(image, header::kMagic) != kMagic) {
    return kStatusNotAnImage;
  }
  ImageHeader h;
  h.version = LoadU32(image, header::kVersion);
  if (h.version != kVersion) {
    return kStatusBadVersion;
  }
  h.title_id = LoadU32(image, header::kTitleId);
  h.image_base = LoadU32(image, header::kImageBase);
  h.image_size = LoadU32(image, header::kImageSize);
  h.entry_point = LoadU32(image, header::kEntryPoint);
  h.directory_offset = LoadU32(image, header::kDirectoryOffset);
  h.directory_count = LoadU32(image, header::kDirectoryCount);
  h.names_offset = LoadU32(image, header::kNamesOffset);
  h.names_size = LoadU32(image, header::kNamesSize);

  if (image.size() > h.image_size || uint64_t{h.image_base} + h.image_size > 0x100000000ull ||
      h.entry_point == 0 ||
      !InBounds(image, h.directory_offset, uint64_t{h.directory_count} * kDirectoryEntrySize) ||
      !InBounds(image, h.names_offset, h.names_size)) {
    return kStatusBadLayout;
  }
  std::string_view previous;
  for (uint32_t i = 0; i < h.directory_count; ++i) {
    uint64_t entry = h.directory_offset + uint64_t{i} * kDirectoryEntrySize;
    uint64_t name_end = uint64_t{LoadU32(image, entry)} + LoadU16(image, entry + 4);
    if (name_end > h.names_size) {
      return kStatusBadDirectory;
    }
    Record record = LoadRecord(image, h, i);
    if (record.name.empty() || (i > 0 && record.name <= previous) ||
        !ValueInBounds(image, record)) {
      return kStatusBadDirectory;
    }
    previous = record.name;
  }
  if (out) {
    *out = h;
  }
  return kStatusSuccess;
}

std::optional<ImageView> ImageView::Open(std::span<const uint8_t> image, uint32_t* status) {
  ImageHeader header;
  uint32_t result = ValidateImage(image, &header);
  if (status) {
    *status = result;
  }
  if (result != kStatusSuccess) {
    return std::nullopt;
  }
  return ImageView(image, header);
}

Record ImageView::RecordAt(uint32_t index) const {
  return LoadRecord(image_, header_, index);
}

std::optional<Record> ImageView::Find(std::string_view name) const {
  uint32_t low = 0;
  uint32_t high = header_.directory_count;
  while (low < high) {
    uint32_t middle = low + (high - low) / 2;
    Record record = RecordAt(middle);
    if (record.name == name) {
      return record;
    }
    if (record.name < name) {
      low = middle + 1;
    } else {
      high = middle;
    }
  }
  return std::nullopt;
}

uint32_t ImageView::ReadU32(uint32_t offset) const {
  return LoadU32(image_, offset);
}

float ImageView::ReadF32(uint32_t offset) const {
  return std::bit_cast<float>(ReadU32(offset));
}

std::string_view ImageView::StringOf(const Record& record) const {
  return std::string_view(reinterpret_cast<const char*>(image_.data() + record.value_offset),
                          record.count);
}

std::string_view ImageView::StringElement(const Record& record, uint32_t index) const {
  uint32_t offset = ReadU32(record.value_offset + index * 8);
  uint32_t length = ReadU32(record.value_offset + index * 8 + 4);
  return std::string_view(reinterpret_cast<const char*>(image_.data() + offset), length);
}

}  // namespace kiln::xex
