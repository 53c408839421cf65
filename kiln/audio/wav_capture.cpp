/*
 * Writes rendered audio to a WAV file whose header is corrected as the file grows. Open writes a
 * header with zero sizes and hands the file to a WavCapture, which owns it until destruction.
 * Write appends frames, adds them to a running count and lets UpdateSizes patch the header from
 * that count. The first failed write is reported as a failed run output and turns later calls into
 * no-ops.
 */
#include "kiln/audio/wav_capture.h"

#include <algorithm>
#include <cerrno>
#include <cstring>
#include <string>
#include <vector>

#include <fmt/format.h>

#include "kiln/logging/logging.h"
#include "kiln/run_end/run_outputs.h"

namespace kiln::audio {
namespace {

constexpr uint16_t kFormatIeeeFloat = 3;
// Offsets of the fields UpdateSizes rewrites. Six channels need no speaker mask: the
// master order (front pair, centre, low frequency, back pair) is WAV's default order.
constexpr long kRiffSizeOffset = 4;
constexpr long kFactFramesOffset = 46;
// The "data" tag follows 12 bytes of RIFF header, 26 of format chunk and 12 of fact chunk, so it
// starts at 50 and its size at 54; samples begin at 58. A change to BuildHeader's layout must move
// these offsets too.
constexpr long kDataSizeOffset = 54;
constexpr uint32_t kHeaderSize = 58;

void PutU16(std::vector<uint8_t>& out, uint16_t value) {
  out.push_back(static_cast<uint8_t>(value));
  out.push_back(static_cast<uint8_t>(value >> 8));
}

void PutU32(std::vector<uint8_t>& out, uint32_t value) {
  PutU16(out, static_cast<uint16_t>(value));
  PutU16(out, static_cast<uint16_t>(value >> 16));
}

// The array holds four letters and a terminator, which is left out.
void PutTag(std::vector<uint8_t>& out, const char (&tag)[5]) {
  out.insert(out.end(), tag, tag + 4);
}

// A float format chunk with its (empty) extension, and the fact chunk float data needs.
std::vector<uint8_t> BuildHeader(uint32_t channel_count, uint32_t sample_rate) {
  uint16_t block_align = static_cast<uint16_t>(channel_count * sizeof(float));
  std::vector<uint8_t> header;
  PutTag(header, "RIFF");
  PutU32(header, 0);
  PutTag(header, "WAVE");
  PutTag(header, "fmt ");
  PutU32(header, 18);
  PutU16(header, kFormatIeeeFloat);
  PutU16(header, static_cast<uint16_t>(channel_count));
  PutU32(header, sample_rate);
  // Bytes per second: at 48000 Hz, six channels make 24-byte frames and 1152000 here.
  PutU32(header, sample_rate * block_align);
  PutU16(header, block_align);
  PutU16(header, 32);
  PutU16(header, 0);
  PutTag(header, "fact");
  PutU32(header, 4);
  PutU32(header, 0);
  PutTag(header, "data");
  PutU32(header, 0);
  return header;
}

}  // namespace

std::string CaptureOutputName(const std::filesystem::path& path) {
  return "audio capture " + path.string();
}

std::unique_ptr<WavCapture> WavCapture::Open(const std::filesystem::path& path,
                                             uint32_t channel_count, uint32_t sample_rate) {
  auto category = KILN_LOG_CATEGORY("audio");
  auto fail = [&] {
    // Read first, because logging may change errno.
    const std::string why = std::strerror(errno);
    KILN_LOG_ERROR(category, "Cannot write the audio capture {}: {}", path.string(), why);
    OutputFailed(CaptureOutputName(path), why);
  };
  std::FILE* file = std::fopen(path.c_str(), "wb");
  if (file == nullptr) {
    fail();
    return nullptr;
  }
  std::vector<uint8_t> header = BuildHeader(channel_count, sample_rate);
  // Writes are buffered: a full disk shows only when the buffer is flushed.
  if (std::fwrite(header.data(), 1, header.size(), file) != header.size() ||
      std::fflush(file) != 0) {
    fail();
    std::fclose(file);
    return nullptr;
  }
  KILN_LOG_INFO(category, "Capturing the audio output to {} ({} channels, {} Hz)", path.string(),
                channel_count, sample_rate);
  return std::unique_ptr<WavCapture>(new WavCapture(file, path, channel_count));
}

WavCapture::WavCapture(std::FILE* file, std::filesystem::path path, uint32_t channel_count)
    : file_(file), path_(std::move(path)), channel_count_(channel_count) {}

WavCapture::~WavCapture() {
  std::fclose(file_);
}

void WavCapture::Write(const float* interleaved, uint32_t sample_count) {
  if (failed_ || sample_count == 0) {
    return;
  }
  size_t values = static_cast<size_t>(sample_count) * channel_count_;
  if (std::fwrite(interleaved, sizeof(float), values, file_) != values) {
    Fail();
    return;
  }
  // Counted before UpdateSizes, which derives the header from it; if the flush then fails, the
  // count includes frames that may not be on disk.
  samples_written_ += sample_count;
  if (!UpdateSizes()) {
    Fail();
  }
}

void WavCapture::Fail() {
  failed_ = true;
  const std::string why = std::strerror(errno);
  KILN_LOG_ERROR(KILN_LOG_CATEGORY("audio"),
                 "Writing the audio capture {} failed ({}); the capture stops here", path_.string(),
                 why);
  OutputFailed(CaptureOutputName(path_),
               fmt::format("stopped near sample frame {}: {}", samples_written_, why));
}

bool WavCapture::UpdateSizes() {
  // RIFF sizes are 32-bit: past 4 GB the header keeps naming the first 4 GB.
  constexpr uint64_t kMaxDataBytes = UINT32_MAX - kHeaderSize;
  uint64_t frame_bytes = uint64_t{channel_count_} * sizeof(float);
  auto data_size = static_cast<uint32_t>(std::min(samples_written_ * frame_bytes, kMaxDataBytes));
  auto put = [&](long offset, uint32_t value) {
    uint8_t bytes[4];
    for (int i = 0; i < 4; ++i) {
      bytes[i] = static_cast<uint8_t>(value >> (8 * i));
    }
    std::fseek(file_, offset, SEEK_SET);
    std::fwrite(bytes, 1, sizeof(bytes), file_);
  };
  // RIFF's size leaves out its own first 8 bytes: 800 stereo frames give 6400 data bytes, 6450
  // here and 800 in the fact chunk. The cap on data_size keeps this sum within 32 bits.
  put(kRiffSizeOffset, data_size + kHeaderSize - 8);
  put(kFactFramesOffset, data_size / static_cast<uint32_t>(frame_bytes));
  put(kDataSizeOffset, data_size);
  // The last patch leaves the position at the first sample, so without this the next Write would
  // overwrite the start of the audio.
  std::fseek(file_, 0, SEEK_END);
  // Writes are buffered: a full disk shows only when they are flushed.
  return std::fflush(file_) == 0;
}

}  // namespace kiln::audio
