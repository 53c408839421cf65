// The wave-bank file ("DNBW"), big-endian: a 48-byte header of five regions (offset and
// length each), the bank data of region 0 (flags, entry count), 24-byte entry records in
// region 1 and the sample data in region 4. Read by the loader, written by the pack tool.
#pragma once

#include <cstdint>

namespace starvane::wave_bank_format {

constexpr uint32_t kMagic = 0x444E4257;  // "DNBW"
constexpr uint32_t kNewestVersion = 23;
constexpr uint32_t kHeaderSize = 48;
constexpr uint32_t kRegionCount = 5;
constexpr uint32_t kBankDataRegion = 0;
constexpr uint32_t kEntryMetadataRegion = 1;
constexpr uint32_t kWaveDataRegion = 4;
// Header fields: magic, version, then offset and length of each region.
constexpr uint32_t kVersionOffset = 4;
constexpr uint32_t RegionOffsetField(uint32_t region) {
  return 8 + region * 8;
}
constexpr uint32_t RegionLengthField(uint32_t region) {
  return 12 + region * 8;
}

// Bank data: flags (bit 0: a streaming bank, which the title does not use), entry count.
constexpr uint32_t kBankDataSize = 8;
constexpr uint32_t kStreamingFlag = 0x1;

// Entry record: a word not read, the format word, the data's offset in region 4 and its
// length, the loop start and the loop word of a compressed wave.
constexpr uint32_t kEntrySize = 24;
constexpr uint32_t kEntryFormatField = 4;
constexpr uint32_t kEntryOffsetField = 8;
constexpr uint32_t kEntryLengthField = 12;
constexpr uint32_t kEntryLoopStartField = 16;
constexpr uint32_t kEntryLoopWordField = 20;

// Wave data is laid out on this boundary.
constexpr uint32_t kWaveDataAlignment = 2048;

// Format word: bit 0 compressed, bits 1..3 channels, bits 4..30 sample rate.
struct WaveFormat {
  bool compressed = false;
  uint32_t channels = 0;
  uint32_t rate = 0;
};
constexpr WaveFormat DecodeFormatWord(uint32_t word) {
  return WaveFormat{(word & 1u) != 0, (word >> 1) & 0x7u, (word >> 4) & 0x7FFFFFFu};
}
constexpr uint32_t EncodeFormatWord(const WaveFormat& format) {
  return (format.rate & 0x7FFFFFFu) << 4 | (format.channels & 0x7u) << 1 |
         (format.compressed ? 1u : 0u);
}

// Loop word of a compressed wave: bits 4..31 loop length, bits 2..3 and 0..1 two
// sub-positions.
struct LoopWord {
  uint32_t length = 0;
  uint8_t subA = 0;
  uint8_t subB = 0;
};
constexpr LoopWord DecodeLoopWord(uint32_t word) {
  return LoopWord{word >> 4, static_cast<uint8_t>((word >> 2) & 0x3u),
                  static_cast<uint8_t>(word & 0x3u)};
}

constexpr uint32_t ReadBigEndian32(const uint8_t* bytes) {
  return uint32_t{bytes[0]} << 24 | uint32_t{bytes[1]} << 16 | uint32_t{bytes[2]} << 8 |
         uint32_t{bytes[3]};
}
constexpr void WriteBigEndian32(uint32_t value, uint8_t* bytes) {
  bytes[0] = static_cast<uint8_t>(value >> 24);
  bytes[1] = static_cast<uint8_t>(value >> 16);
  bytes[2] = static_cast<uint8_t>(value >> 8);
  bytes[3] = static_cast<uint8_t>(value);
}

}  // namespace starvane::wave_bank_format
