/*
 * Reads a float WAV capture into interleaved samples and measures one channel of it over a window
 * of video frames. ReadCaptureFile walks the chunks until it has the format and then the data;
 * ToneAmplitude and Rms turn frame numbers into sample positions and work on the result.
 */
#include "tests/sound_banks/capture_file.h"

#include <algorithm>
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

namespace starvane::sound::test {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr double kSampleRate = 48000.0;
constexpr uint16_t kFloatFormat = 3;

// Needs four readable bytes from the offset; callers check the bounds first.
uint32_t Le32(const std::vector<uint8_t>& bytes, size_t at) {
  return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
         uint32_t{bytes[at + 3]} << 24;
}

uint16_t Le16(const std::vector<uint8_t>& bytes, size_t at) {
  return static_cast<uint16_t>(bytes[at] | bytes[at + 1] << 8);
}

}  // namespace

CaptureFile ReadCaptureFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  const std::vector<uint8_t> bytes(std::istreambuf_iterator<char>(file), {});
  CaptureFile capture;
  // Starts past the 12-byte RIFF header. An unreadable file gives no bytes, so the loop is skipped
  // and the failure below is reported.
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + Le32(bytes, at + 4)) {
    const size_t size = Le32(bytes, at + 4);
    if (at + 8 + size > bytes.size()) {
      break;
    }
    if (std::memcmp(&bytes[at], "fmt ", 4) == 0 && size >= 16 &&
        Le16(bytes, at + 8) == kFloatFormat) {
      // A nonzero channel count also marks the format as accepted; a data chunk met before that is
      // passed over.
      capture.channels = Le16(bytes, at + 10);
    } else if (std::memcmp(&bytes[at], "data", 4) == 0 && capture.channels != 0) {
      capture.samples.resize(size / sizeof(float));
      std::memcpy(capture.samples.data(), &bytes[at + 8], capture.samples.size() * sizeof(float));
      return capture;
    }
  }
  ADD_FAILURE() << path << " holds no float WAV";
  return {};
}

// Correlates the window with a cosine and a sine, so the tone's phase does not matter. A 0.5 sine
// over 2,400 samples in whole cycles sums to 600, and 2 * 600 / 2,400 gives back 0.5.
double ToneAmplitude(const CaptureFile& capture, uint32_t channel, uint32_t begin, uint32_t end,
                     double hz) {
  const size_t first = size_t{begin} * kSamplesPerVideoFrame;
  const size_t last = std::min(size_t{end} * kSamplesPerVideoFrame, capture.frames());
  double re = 0.0;
  double im = 0.0;
  for (size_t n = first; n < last; ++n) {
    const double phase = 2.0 * kPi * hz * static_cast<double>(n - first) / kSampleRate;
    const double x = capture.samples[n * capture.channels + channel];
    re += x * std::cos(phase);
    im += x * std::sin(phase);
  }
  return last > first ? 2.0 * std::hypot(re, im) / static_cast<double>(last - first) : 0.0;
}

// Measures every frequency at once, unlike ToneAmplitude. An empty window answers 0.0, just like
// silence, so check the capture's length first.
double Rms(const CaptureFile& capture, uint32_t channel, uint32_t begin, uint32_t end) {
  const size_t first = size_t{begin} * kSamplesPerVideoFrame;
  const size_t last = std::min(size_t{end} * kSamplesPerVideoFrame, capture.frames());
  double sum = 0.0;
  for (size_t n = first; n < last; ++n) {
    const double x = capture.samples[n * capture.channels + channel];
    sum += x * x;
  }
  return last > first ? std::sqrt(sum / static_cast<double>(last - first)) : 0.0;
}

}  // namespace starvane::sound::test
