// Reading back a WAV capture of the runtime's audio back end (32-bit float samples) and
// measuring it: the level of one tone in one channel over a stretch of sample frames.
#pragma once

#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <vector>

namespace starvane::sound::test {

inline constexpr uint32_t kSamplesPerVideoFrame = 800;  // one 60 Hz frame at 48 kHz

struct CaptureFile {
  uint32_t channels = 0;
  std::vector<float> samples;  // interleaved

  size_t frames() const { return channels == 0 ? 0 : samples.size() / channels; }
};

// Fails the test (and answers an empty capture) when the file is no float WAV.
CaptureFile ReadCaptureFile(const std::filesystem::path& path);

// The amplitude of the sine at `hz` in `channel` over video frames [begin, end): exact for
// a tone of a whole number of cycles in the stretch, near 0 for other such tones.
double ToneAmplitude(const CaptureFile& capture, uint32_t channel, uint32_t begin, uint32_t end,
                     double hz);
double Rms(const CaptureFile& capture, uint32_t channel, uint32_t begin, uint32_t end);

}  // namespace starvane::sound::test
