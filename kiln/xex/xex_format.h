// Our title-image container: a header, a sorted directory of named records and their
// values, all big-endian. The runtime maps the file at its image base in guest memory;
// the title reads its constants, tables and texts from the records by name.
//
//   header (64 bytes):  magic "SVXE", version, title id, image base, image size (the
//                       guest range the image owns; the file may be shorter), entry
//                       point, directory offset and count, name pool offset and size
//   directory entry (16 bytes): name offset (in the pool), name length (u16), record
//                       type (u16), value offset (from the image start), count
//   values: 4-byte aligned; strings carry a terminating NUL that `count` leaves out
#pragma once

#include <cstdint>

namespace kiln::xex {

constexpr uint32_t kMagic = 0x53565845;  // "SVXE"
constexpr uint32_t kVersion = 1;
constexpr uint32_t kHeaderSize = 64;
constexpr uint32_t kDirectoryEntrySize = 16;

enum class RecordType : uint16_t {
  kF32 = 1,          // one float; count 1
  kS32 = 2,          // one signed 32-bit integer; count 1
  kF32Array = 3,     // count floats
  kS32Array = 4,     // count integers
  kString = 5,       // count UTF-8 bytes, then NUL
  kStringArray = 6,  // count {u32 value offset, u32 byte length} pairs; each text ends in NUL
  kBytes = 7,        // count raw bytes
};

const char* RecordTypeName(RecordType type);

// Status codes of image validation; 0x40000000 and above are failures.
constexpr uint32_t kStatusSuccess = 0x00000000;
constexpr uint32_t kStatusNotAnImage = 0xC000007B;  // wrong magic or truncated header
constexpr uint32_t kStatusBadVersion = 0xC0000059;  // a version this runtime cannot read
constexpr uint32_t kStatusBadLayout = 0xC0000221;   // sizes or offsets out of bounds
constexpr uint32_t kStatusBadDirectory =
    0xC0000222;  // records unsorted, duplicate or out of bounds

// Offsets of the header fields.
namespace header {
constexpr uint32_t kMagic = 0;
constexpr uint32_t kVersion = 4;
constexpr uint32_t kTitleId = 8;
constexpr uint32_t kImageBase = 12;
constexpr uint32_t kImageSize = 16;
constexpr uint32_t kEntryPoint = 20;
constexpr uint32_t kDirectoryOffset = 24;
constexpr uint32_t kDirectoryCount = 28;
constexpr uint32_t kNamesOffset = 32;
constexpr uint32_t kNamesSize = 36;
}  // namespace header

}  // namespace kiln::xex
