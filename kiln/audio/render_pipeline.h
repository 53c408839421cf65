// What every clock of the back end does with a stretch of output: pull the master mix
// from the source, turn it into the output's channels and append it to the capture.
#pragma once

#include <cstdint>
#include <memory>
#include <mutex>
#include <vector>

#include "kiln/audio/audio_system.h"
#include "kiln/audio/wav_capture.h"

namespace kiln::audio {

class RenderPipeline {
 public:
  // `capture` may be null.
  RenderPipeline(uint32_t output_channels, std::unique_ptr<WavCapture> capture);

  uint32_t output_channels() const { return output_channels_; }

  // Waits for a Render in progress, so the previous source is no longer in use.
  void SetSource(AudioSource* source);

  // Renders `sample_count` frames. `out`, when not null, receives them interleaved in
  // the output's channels. Without a source the output is silence.
  void Render(float* out, uint32_t sample_count);

 private:
  static constexpr uint32_t kChunkFrames = 1024;

  std::mutex mutex_;
  AudioSource* source_ = nullptr;
  const uint32_t output_channels_;
  std::unique_ptr<WavCapture> capture_;
  std::vector<float> master_;
  std::vector<float> output_;
};

}  // namespace kiln::audio
