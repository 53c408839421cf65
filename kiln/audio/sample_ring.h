// A single-producer, single-consumer ring of interleaved sample frames. The device
// callback pops from it without taking any lock; the mixer thread pushes.
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

namespace kiln::audio {

class SampleRing {
 public:
  // Holds up to `capacity_frames` frames (rounded up to a power of two).
  SampleRing(uint32_t capacity_frames, uint32_t channel_count);

  uint32_t channel_count() const { return channel_count_; }
  uint32_t capacity_frames() const { return mask_ + 1; }
  // Frames waiting to be popped: at least this many for the consumer (the producer may push
  // more meanwhile), at most this many for the producer (the consumer may pop more).
  uint32_t queued_frames() const;

  // Producer side: copies as many frames as fit and returns how many.
  uint32_t Push(const float* frames, uint32_t frame_count);
  // Consumer side: copies up to `frame_count` frames and returns how many.
  uint32_t Pop(float* frames, uint32_t frame_count);

 private:
  void Copy(const float* from, float* to, uint32_t frames) const;

  std::vector<float> samples_;
  uint32_t mask_;
  uint32_t channel_count_;
  std::atomic<uint32_t> read_{0};   // frames popped, modulo 2^32
  std::atomic<uint32_t> write_{0};  // frames pushed, modulo 2^32
};

}  // namespace kiln::audio
