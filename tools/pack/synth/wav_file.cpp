/*
 * Writes a 44-byte header and then the samples into one buffer, every number little-endian
 * whatever the host's byte order.
 */
#include "tools/pack/synth/wav_file.h"

namespace starvane::pack::synth {
namespace {

// Emits the low byte first: 0x1234 in 2 bytes becomes 34 12.
void Put(std::vector<uint8_t>* out, uint32_t value, int bytes) {
  for (int i = 0; i < bytes; ++i) {
    out->push_back(static_cast<uint8_t>(value >> (8 * i)));
  }
}

// The [5] is four characters and the literal's closing zero, which is not written.
void PutTag(std::vector<uint8_t>* out, const char (&tag)[5]) {
  // Byte by byte: GCC 12 misreads a range insert of a literal as an overflow.
  for (int i = 0; i < 4; ++i) {
    out->push_back(static_cast<uint8_t>(tag[i]));
  }
}

}  // namespace

std::vector<uint8_t> WavFileBytes(const std::vector<int16_t>& samples, uint32_t channels,
                                  uint32_t rate) {
  const uint32_t dataBytes = static_cast<uint32_t>(samples.size() * 2);
  std::vector<uint8_t> out;
  out.reserve(44 + dataBytes);
  PutTag(&out, "RIFF");
  // The RIFF size leaves out its own tag and size field: 44 - 8 = 36 bytes, plus the data.
  Put(&out, 36 + dataBytes, 4);
  PutTag(&out, "WAVE");
  PutTag(&out, "fmt ");
  Put(&out, 16, 4);
  Put(&out, 1, 2);  // PCM
  Put(&out, channels, 2);
  Put(&out, rate, 4);
  Put(&out, rate * channels * 2, 4);
  Put(&out, channels * 2, 2);
  Put(&out, 16, 2);
  PutTag(&out, "data");
  Put(&out, dataBytes, 4);
  for (const int16_t s : samples) {
    // Keeps the two's complement bits: -2 is written as FE FF.
    Put(&out, static_cast<uint16_t>(s), 2);
  }
  return out;
}

}  // namespace starvane::pack::synth
