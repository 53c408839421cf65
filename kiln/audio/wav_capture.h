// A WAV file of 32-bit float samples (format 3, with its fact chunk), written as the mix is
// rendered. The header's sizes are brought up to date after every write, so the file stays valid
// even when the process ends without closing it.
#pragma once

#include <cstdint>
#include <cstdio>
#include <filesystem>
#include <memory>
#include <string>

namespace kiln::audio {

// The capture as the run's outputs name it (kiln/run_end/run_outputs.h).
std::string CaptureOutputName(const std::filesystem::path& path);

class WavCapture {
 public:
  // Creates (or replaces) the file; logs and returns null when it cannot be written.
  static std::unique_ptr<WavCapture> Open(const std::filesystem::path& path, uint32_t channel_count,
                                          uint32_t sample_rate);
  ~WavCapture();
  WavCapture(const WavCapture&) = delete;
  WavCapture& operator=(const WavCapture&) = delete;

  // Appends `sample_count` frames of interleaved floats.
  void Write(const float* interleaved, uint32_t sample_count);

 private:
  WavCapture(std::FILE* file, std::filesystem::path path, uint32_t channel_count);
  // False when the file cannot take the bytes.
  bool UpdateSizes();
  // Logs the failed write and stops the capture; the run then ends with exit code 1.
  void Fail();

  std::FILE* file_;
  std::filesystem::path path_;
  uint32_t channel_count_;
  uint64_t samples_written_ = 0;
  bool failed_ = false;
};

}  // namespace kiln::audio
