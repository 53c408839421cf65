/*
 * Splits a request into chunks of at most 1024 frames, so buffers sized once in the constructor
 * serve any length. Each chunk passes from the source through the master buffer and the channel
 * conversion to the capture. One lock spans the whole request, so the source cannot change midway.
 */
#include "kiln/audio/render_pipeline.h"

#include <algorithm>

#include "kiln/audio/channel_downmix.h"

namespace kiln::audio {

RenderPipeline::RenderPipeline(uint32_t output_channels, std::unique_ptr<WavCapture> capture)
    : output_channels_(output_channels),
      capture_(std::move(capture)),
      master_(kChunkFrames * kMasterChannelCount),
      output_(kChunkFrames * output_channels) {}

void RenderPipeline::SetSource(AudioSource* source) {
  std::lock_guard lock(mutex_);
  source_ = source;
}

void RenderPipeline::Render(float* out, uint32_t sample_count) {
  std::lock_guard lock(mutex_);
  while (sample_count > 0) {
    uint32_t chunk = std::min(sample_count, kChunkFrames);
    if (source_ != nullptr) {
      source_->Render(master_.data(), chunk);
    } else {
      std::fill_n(master_.begin(), chunk * kMasterChannelCount, 0.0f);
    }
    // Without a caller's buffer the conversion still runs, into scratch, because the capture takes
    // converted frames.
    float* converted = out != nullptr ? out : output_.data();
    ConvertMasterMix(master_.data(), converted, chunk, output_channels_);
    if (capture_ != nullptr) {
      capture_->Write(converted, chunk);
    }
    if (out != nullptr) {
      out += static_cast<size_t>(chunk) * output_channels_;
    }
    sample_count -= chunk;
  }
}

}  // namespace kiln::audio
