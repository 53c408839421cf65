/*
 * Collects named values in a sorted map and serialises them as one title image. The typed Add
 * methods wrap their value in a variant and hand it to Add, which guards the names; Build then
 * lays out header, directory, name pool and values in that order through one Writer, whose size
 * doubles as the current file offset. Fields whose value is not known yet are written as zeros and
 * patched once the data they describe is in place. Build changes no record, so it can be called
 * again after more are added.
 */
#include "kiln/xex/xex_builder.h"

#include <bit>

namespace kiln::xex {
namespace {

// A growing byte buffer. Its multi-byte writes shift the value instead of copying its memory, so
// they come out big-endian on any host.
class Writer {
 public:
  uint32_t size() const { return static_cast<uint32_t>(bytes_.size()); }
  void Align4() {
    // Offsets count from the buffer's start, which is also the image's start, so this aligns
    // within the file: 65 bytes grow by three zeros to 68.
    while (bytes_.size() % 4 != 0) {
      bytes_.push_back(0);
    }
  }
  void U16(uint16_t v) {
    bytes_.push_back(static_cast<uint8_t>(v >> 8));
    bytes_.push_back(static_cast<uint8_t>(v));
  }
  void U32(uint32_t v) {
    for (int shift = 24; shift >= 0; shift -= 8) {
      bytes_.push_back(static_cast<uint8_t>(v >> shift));
    }
  }
  void PatchU32(uint32_t offset, uint32_t v) {
    // Overwrites bytes already written and never grows the buffer, so offset + 4 must not pass
    // size().
    for (int i = 0; i < 4; ++i) {
      bytes_[offset + i] = static_cast<uint8_t>(v >> (24 - 8 * i));
    }
  }
  void Bytes(const void* data, size_t size) {
    const auto* p = static_cast<const uint8_t*>(data);
    bytes_.insert(bytes_.end(), p, p + size);
  }
  void Text(std::string_view text) {
    Bytes(text.data(), text.size());
    bytes_.push_back(0);
  }
  std::vector<uint8_t> Take() { return std::move(bytes_); }

 private:
  std::vector<uint8_t> bytes_;
};

struct Placed {
  RecordType type;
  uint32_t offset;
  uint32_t count;
};

// Writes one value at the writer's end and says where it went.
Placed WriteValue(Writer& w, const auto& value) {
  using T = std::decay_t<decltype(value)>;
  // Done for every type, even for texts and raw bytes, of which the reader asks no alignment.
  w.Align4();
  uint32_t offset = w.size();
  if constexpr (std::is_same_v<T, float>) {
    w.U32(std::bit_cast<uint32_t>(value));
    return {RecordType::kF32, offset, 1};
  } else if constexpr (std::is_same_v<T, int32_t>) {
    w.U32(static_cast<uint32_t>(value));
    return {RecordType::kS32, offset, 1};
  } else if constexpr (std::is_same_v<T, std::vector<float>>) {
    for (float f : value)
      w.U32(std::bit_cast<uint32_t>(f));
    return {RecordType::kF32Array, offset, static_cast<uint32_t>(value.size())};
  } else if constexpr (std::is_same_v<T, std::vector<int32_t>>) {
    for (int32_t i : value)
      w.U32(static_cast<uint32_t>(i));
    return {RecordType::kS32Array, offset, static_cast<uint32_t>(value.size())};
  } else if constexpr (std::is_same_v<T, std::string>) {
    w.Text(value);
    return {RecordType::kString, offset, static_cast<uint32_t>(value.size())};
  } else if constexpr (std::is_same_v<T, std::vector<std::string>>) {
    // The pairs come first, in one run, and each text's offset is patched in when that text is
    // reached. With "ab" and "c" at offset 100, the pairs take bytes 100 to 115, "ab" starts at
    // 116 and "c" at 119.
    for (size_t i = 0; i < value.size(); ++i) {
      w.U32(0);
      w.U32(static_cast<uint32_t>(value[i].size()));
    }
    for (size_t i = 0; i < value.size(); ++i) {
      w.PatchU32(offset + static_cast<uint32_t>(i) * 8, w.size());
      w.Text(value[i]);
    }
    return {RecordType::kStringArray, offset, static_cast<uint32_t>(value.size())};
  } else {
    w.Bytes(value.data(), value.size());
    return {RecordType::kBytes, offset, static_cast<uint32_t>(value.size())};
  }
}

}  // namespace

ImageBuilder::ImageBuilder(uint32_t title_id, uint32_t image_base, uint32_t image_size,
                           uint32_t entry_point)
    : title_id_(title_id),
      image_base_(image_base),
      image_size_(image_size),
      entry_point_(entry_point) {}

bool ImageBuilder::Add(std::string_view name, Value value) {
  // The directory keeps a name's length in 16 bits, so 65535 bytes is the longest that fits.
  if (name.empty() || name.size() > 0xFFFF) {
    return false;
  }
  // emplace leaves an existing record alone: the first value under a name stays, and the second
  // call returns false.
  return records_.emplace(std::string(name), std::move(value)).second;
}

bool ImageBuilder::AddF32(std::string_view name, float value) {
  return Add(name, value);
}
bool ImageBuilder::AddS32(std::string_view name, int32_t value) {
  return Add(name, value);
}
bool ImageBuilder::AddF32Array(std::string_view name, std::vector<float> values) {
  return Add(name, std::move(values));
}
bool ImageBuilder::AddS32Array(std::string_view name, std::vector<int32_t> values) {
  return Add(name, std::move(values));
}
bool ImageBuilder::AddString(std::string_view name, std::string value) {
  return Add(name, std::move(value));
}
bool ImageBuilder::AddStringArray(std::string_view name, std::vector<std::string> values) {
  return Add(name, std::move(values));
}
bool ImageBuilder::AddBytes(std::string_view name, std::vector<uint8_t> bytes) {
  return Add(name, std::move(bytes));
}

std::vector<uint8_t> ImageBuilder::Build() const {
  Writer w;
  const uint32_t count = static_cast<uint32_t>(records_.size());
  w.U32(kMagic);
  w.U32(kVersion);
  w.U32(title_id_);
  w.U32(image_base_);
  w.U32(image_size_);
  w.U32(entry_point_);
  w.U32(kHeaderSize);  // the directory follows the header
  w.U32(count);
  w.U32(0);  // name pool offset, patched below
  w.U32(0);  // name pool size, patched below
  while (w.size() < kHeaderSize) {
    w.U32(0);
  }

  const uint32_t directory = w.size();
  // Reserved now, so that every offset taken from here on already counts the directory.
  for (uint32_t i = 0; i < count; ++i) {
    for (uint32_t k = 0; k < kDirectoryEntrySize / 4; ++k) {
      w.U32(0);
    }
  }

  const uint32_t names = w.size();
  std::vector<uint32_t> name_offsets;
  for (const auto& [name, value] : records_) {
    // Relative to the pool. The names run together without separators; the length in the directory
    // entry is what ends each one.
    name_offsets.push_back(w.size() - names);
    w.Bytes(name.data(), name.size());
  }
  w.PatchU32(header::kNamesOffset, names);
  w.PatchU32(header::kNamesSize, w.size() - names);

  uint32_t index = 0;
  // Walks the map in the same order as the loop above, so index pairs each record with its own
  // name offset.
  for (const auto& [name, value] : records_) {
    Placed placed = std::visit([&](const auto& v) { return WriteValue(w, v); }, value);
    uint32_t entry = directory + index * kDirectoryEntrySize;
    w.PatchU32(entry, name_offsets[index]);
    // Two 16-bit fields in one word, length high and type low: a five-byte name of a kString
    // record gives 0x00050005.
    w.PatchU32(entry + 4,
               (static_cast<uint32_t>(name.size()) << 16) | static_cast<uint16_t>(placed.type));
    w.PatchU32(entry + 8, placed.offset);
    w.PatchU32(entry + 12, placed.count);
    ++index;
  }
  // A built image holds at least its 64-byte header, so an empty result can only mean this
  // refusal.
  if (w.size() > image_size_) {
    return {};
  }
  return w.Take();
}

}  // namespace kiln::xex
