/*
 * Checks a title image's bytes once and then answers lookups on them without further bounds tests.
 * CheckHeader establishes that the directory and the name pool lie in the file; CheckDirectory
 * relies on that to read the entries and test each name and value. ValidateImage runs the two in
 * that order, and ImageView::Open builds a view only when both pass. Names and texts are returned
 * as views into the caller's bytes, so those bytes must outlive them and stay unchanged.
 */
#include "kiln/xex/xex_image.h"

#include <bit>
#include <cstring>
#include <string>
#include <utility>

#include <fmt/format.h>

namespace kiln::xex {
namespace {

// Assembles the word byte by byte, so it needs no alignment and works on any host. The caller must
// already know that offset + 4 lies within the span.
uint32_t LoadU32(std::span<const uint8_t> bytes, uint64_t offset) {
  return (uint32_t{bytes[offset]} << 24) | (uint32_t{bytes[offset + 1]} << 16) |
         (uint32_t{bytes[offset + 2]} << 8) | uint32_t{bytes[offset + 3]};
}

uint16_t LoadU16(std::span<const uint8_t> bytes, uint64_t offset) {
  return static_cast<uint16_t>((bytes[offset] << 8) | bytes[offset + 1]);
}

bool InBounds(std::span<const uint8_t> bytes, uint64_t offset, uint64_t size) {
  // The subtraction runs only after the first test, so it cannot wrap, where offset + size could.
  // Zero bytes right at the end count as inside.
  return offset <= bytes.size() && size <= bytes.size() - offset;
}

// Why `size` bytes at `offset`, named by `what`, do not lie in the file; none when they do.
// Within the image's recorded range they are bytes the file lacks: it was cut short.
std::optional<std::string> OutsideTheFile(std::span<const uint8_t> image, uint32_t image_size,
                                          std::string_view what, uint64_t offset, uint64_t size) {
  if (InBounds(image, offset, size)) {
    return std::nullopt;
  }
  // The callers pass 32-bit offsets and sizes of at most a 32-bit count times 16, so this sum
  // cannot overflow. With a file of 100 bytes and an image size of 200, a value at bytes 96 to 104
  // is reported as cut short, and one at 196 to 204 as outside the image.
  const uint64_t end = offset + size;
  if (end <= image_size) {
    return fmt::format("the file is cut short: {} ends at byte {}, past the file's {} bytes", what,
                       end, image.size());
  }
  return fmt::format("{} (bytes {} to {}) lies outside the image's {} bytes", what, offset, end,
                     image_size);
}

Record LoadRecord(std::span<const uint8_t> image, const ImageHeader& header, uint32_t index) {
  // Checks nothing itself: it needs a header that passed CheckHeader, an index below the directory
  // count and a name known to lie in the pool.
  uint64_t entry = header.directory_offset + uint64_t{index} * kDirectoryEntrySize;
  uint32_t name_offset = LoadU32(image, entry);
  uint16_t name_length = LoadU16(image, entry + 4);
  const char* names = reinterpret_cast<const char*>(image.data() + header.names_offset);
  // The type is cast as stored, so it may hold a number that no enumerator has; ValueFault refuses
  // such a record.
  return Record{std::string_view(names + name_offset, name_length),
                static_cast<RecordType>(LoadU16(image, entry + 6)), LoadU32(image, entry + 8),
                LoadU32(image, entry + 12)};
}

// What is wrong with a record's value; none when it lies whole in the file.
std::optional<std::string> ValueFault(std::span<const uint8_t> image, uint32_t image_size,
                                      const Record& record) {
  const std::string value = fmt::format("the value of record '{}'", record.name);
  // Widened so that the products below keep their full value: 0x40000000 floats take 2^32 bytes,
  // which 32 bits would turn into 0 and let pass.
  const uint64_t count = record.count;
  const auto aligned = [&]() -> std::optional<std::string> {
    if (record.value_offset % 4 != 0) {
      return fmt::format("{} at byte {} is not 4-byte aligned", value, record.value_offset);
    }
    return std::nullopt;
  };
  const auto text_fault = [&](std::string_view what, uint64_t offset,
                              uint64_t length) -> std::optional<std::string> {
    // The extra byte is the NUL that the length leaves out. Bounds come first because the next
    // test reads that byte.
    if (auto outside = OutsideTheFile(image, image_size, what, offset, length + 1)) {
      return outside;
    }
    if (image[offset + length] != 0) {
      return fmt::format("{} does not end in a NUL byte", what);
    }
    return std::nullopt;
  };
  switch (record.type) {
    case RecordType::kF32:
    case RecordType::kS32:
      if (count != 1) {
        return fmt::format("record '{}' is a single {} with a count of {}, not 1", record.name,
                           RecordTypeName(record.type), count);
      }
      if (auto fault = aligned()) {
        return fault;
      }
      return OutsideTheFile(image, image_size, value, record.value_offset, 4);
    case RecordType::kF32Array:
    case RecordType::kS32Array:
      if (auto fault = aligned()) {
        return fault;
      }
      return OutsideTheFile(image, image_size, value, record.value_offset, count * 4);
    case RecordType::kString:
      return text_fault(value, record.value_offset, count);
    case RecordType::kBytes:
      // Raw bytes need neither alignment nor a terminator.
      return OutsideTheFile(image, image_size, value, record.value_offset, count);
    case RecordType::kStringArray: {
      if (auto fault = aligned()) {
        return fault;
      }
      // The whole table of pairs must lie in the file before the loop reads it. Each text then
      // gets a test of its own, since its offset may point anywhere.
      if (auto outside = OutsideTheFile(image, image_size, value, record.value_offset, count * 8)) {
        return outside;
      }
      for (uint64_t i = 0; i < count; ++i) {
        const uint32_t offset = LoadU32(image, record.value_offset + i * 8);
        const uint32_t length = LoadU32(image, record.value_offset + i * 8 + 4);
        if (auto fault =
                text_fault(fmt::format("text {} of record '{}'", i, record.name), offset, length)) {
          return fault;
        }
      }
      return std::nullopt;
    }
  }
  // Reached only by a type number outside the enum, as each case above returns.
  return fmt::format("record '{}' has the unknown type {}", record.name,
                     static_cast<uint16_t>(record.type));
}

ImageCheck Refused(uint32_t status, std::string fault) {
  return ImageCheck{status, std::move(fault)};
}

// The header's fields and the bounds of its directory and name pool.
ImageCheck CheckHeader(std::span<const uint8_t> image, ImageHeader* h) {
  // The size test below would refuse an empty file with the same status; this one only gives it a
  // clearer message.
  if (image.empty()) {
    return Refused(kStatusNotAnImage, "the file is empty");
  }
  // Past this test every header field can be read: the last one, the name pool's size, ends at
  // byte 40.
  if (image.size() < kHeaderSize) {
    return Refused(kStatusNotAnImage,
                   fmt::format("the file is cut short: its {} bytes cannot hold the {}-byte header",
                               image.size(), kHeaderSize));
  }
  if (const uint32_t magic = LoadU32(image, header::kMagic); magic != kMagic) {
    return Refused(kStatusNotAnImage,
                   fmt::format("the header is wrong: it begins with {:08X}, not the magic {:08X}",
                               magic, kMagic));
  }
  h->version = LoadU32(image, header::kVersion);
  if (h->version != kVersion) {
    return Refused(kStatusBadVersion,
                   fmt::format("the header is wrong: version {}, where version {} is read",
                               h->version, kVersion));
  }
  h->title_id = LoadU32(image, header::kTitleId);
  h->image_base = LoadU32(image, header::kImageBase);
  h->image_size = LoadU32(image, header::kImageSize);
  h->entry_point = LoadU32(image, header::kEntryPoint);
  h->directory_offset = LoadU32(image, header::kDirectoryOffset);
  h->directory_count = LoadU32(image, header::kDirectoryCount);
  h->names_offset = LoadU32(image, header::kNamesOffset);
  h->names_size = LoadU32(image, header::kNamesSize);

  if (image.size() > h->image_size) {
    return Refused(kStatusBadLayout,
                   fmt::format("the file's {} bytes exceed the image size of {} bytes",
                               image.size(), h->image_size));
  }
  // Added in 64 bits because the sum may reach 2^32. An image of 0x10000 bytes at FFFF0000 ends
  // exactly at the limit and is accepted.
  if (uint64_t{h->image_base} + h->image_size > 0x100000000ull) {
    return Refused(kStatusBadLayout,
                   fmt::format("the image ({} bytes at {:08X}) runs past the 4 GB address space",
                               h->image_size, h->image_base));
  }
  if (h->entry_point == 0) {
    return Refused(kStatusBadLayout, "the header names no entry point");
  }
  // The byte count is a 64-bit product as well: 0x10000000 entries of 16 bytes would come to 0 in
  // 32 bits and seem to fit.
  if (auto outside = OutsideTheFile(
          image, h->image_size, fmt::format("the directory of {} records", h->directory_count),
          h->directory_offset, uint64_t{h->directory_count} * kDirectoryEntrySize)) {
    return Refused(kStatusBadLayout, *outside);
  }
  if (auto outside =
          OutsideTheFile(image, h->image_size, "the name pool", h->names_offset, h->names_size)) {
    return Refused(kStatusBadLayout, *outside);
  }
  return {};
}

// Every record's name, order and value.
ImageCheck CheckDirectory(std::span<const uint8_t> image, const ImageHeader& h) {
  // A view of the last accepted name inside the image, for comparing each record with its
  // neighbour.
  std::string_view previous;
  for (uint32_t i = 0; i < h.directory_count; ++i) {
    uint64_t entry = h.directory_offset + uint64_t{i} * kDirectoryEntrySize;
    uint64_t name_offset = LoadU32(image, entry);
    // Tested before LoadRecord forms a view of the name. The pool is already known to lie in the
    // file, so a name within the pool does too.
    uint64_t name_end = name_offset + LoadU16(image, entry + 4);
    if (name_end > h.names_size) {
      return Refused(kStatusBadDirectory,
                     fmt::format("the name of record {} (bytes {} to {}) lies outside the name "
                                 "pool's {} bytes",
                                 i, name_offset, name_end, h.names_size));
    }
    Record record = LoadRecord(image, h, i);
    if (record.name.empty()) {
      return Refused(kStatusBadDirectory, fmt::format("record {} has no name", i));
    }
    // Names must rise strictly, compared as unsigned bytes, because Find's binary search depends
    // on it. With a duplicate, the record found would depend on where the search lands.
    if (i > 0 && record.name == previous) {
      return Refused(kStatusBadDirectory,
                     fmt::format("the records are unsorted: '{}' is there twice", record.name));
    }
    if (i > 0 && record.name < previous) {
      return Refused(kStatusBadDirectory, fmt::format("the records are unsorted: '{}' follows '{}'",
                                                      record.name, previous));
    }
    if (auto fault = ValueFault(image, h.image_size, record)) {
      return Refused(kStatusBadDirectory, *fault);
    }
    previous = record.name;
  }
  return {};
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
  // For numbers cast from a file's raw 16 bits that match no enumerator.
  return "unknown";
}

uint32_t RecordedImageSize(std::span<const uint8_t> header) {
  // Too short a span gives 0 instead of a read past its end. The magic is not looked at, so a
  // nonzero size does not show that the bytes are an image.
  return header.size() < kHeaderSize ? 0 : LoadU32(header, header::kImageSize);
}

ImageCheck ValidateImage(std::span<const uint8_t> image, ImageHeader* out) {
  ImageHeader header;
  // The fields go into a local header that is copied out only after both checks pass, so a failure
  // leaves the caller's header untouched.
  ImageCheck check = CheckHeader(image, &header);
  if (check.status == kStatusSuccess) {
    check = CheckDirectory(image, header);
  }
  if (check.status == kStatusSuccess && out) {
    *out = header;
  }
  return check;
}

std::optional<ImageView> ImageView::Open(std::span<const uint8_t> image, ImageCheck* check) {
  ImageHeader header;
  ImageCheck result = ValidateImage(image, &header);
  // Taken before the result is moved out. The caller may pass a null check when it does not want
  // the reason.
  const bool valid = result.status == kStatusSuccess;
  if (check) {
    *check = std::move(result);
  }
  if (!valid) {
    return std::nullopt;
  }
  return ImageView(image, header);
}

Record ImageView::RecordAt(uint32_t index) const {
  return LoadRecord(image_, header_, index);
}

std::optional<Record> ImageView::Find(std::string_view name) const {
  // Searches the half-open range from low to high. Among five records, looking for the one at
  // index 3: index 2 is lower, so low becomes 3; index 4 is higher, so high becomes 4; index 3
  // matches. With no records the loop is skipped.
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
  // The offset counts from the image's start and must leave four bytes; the value offset of a
  // checked number record does.
  return LoadU32(image_, offset);
}

float ImageView::ReadF32(uint32_t offset) const {
  // Takes the bits as they are, the reverse of how the builder stores a float.
  return std::bit_cast<float>(ReadU32(offset));
}

std::string_view ImageView::StringOf(const Record& record) const {
  // The record's type is not looked at. For a checked kString record the byte after the view is a
  // NUL, so data() also serves where a C string is wanted.
  return std::string_view(reinterpret_cast<const char*>(image_.data() + record.value_offset),
                          record.count);
}

std::string_view ImageView::StringElement(const Record& record, uint32_t index) const {
  // The index must be below the record's count. A pair takes 8 bytes, offset first: element 2 of
  // an array at 100 has its offset at byte 116 and its length at byte 120.
  uint32_t offset = ReadU32(record.value_offset + index * 8);
  uint32_t length = ReadU32(record.value_offset + index * 8 + 4);
  return std::string_view(reinterpret_cast<const char*>(image_.data() + offset), length);
}

}  // namespace kiln::xex
