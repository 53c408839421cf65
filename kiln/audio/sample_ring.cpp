/*
 * Queues interleaved frames between one pushing and one popping thread without a lock. Both
 * counters run on freely and wrap as unsigned integers: their difference is the fill, and the mask
 * turns each into a slot. Each side stores only its own counter, after its copy.
 */
#include "kiln/audio/sample_ring.h"

#include <algorithm>
#include <bit>

namespace kiln::audio {

// The capacity rounds up to a power of two, which the mask needs: 2304 frames become 4096.
SampleRing::SampleRing(uint32_t capacity_frames, uint32_t channel_count)
    : mask_(std::bit_ceil(std::max(capacity_frames, 2u)) - 1), channel_count_(channel_count) {
  samples_.resize(static_cast<size_t>(mask_ + 1) * channel_count_);
}

uint32_t SampleRing::queued_frames() const {
  return write_.load(std::memory_order_acquire) - read_.load(std::memory_order_acquire);
}

uint32_t SampleRing::Push(const float* frames, uint32_t frame_count) {
  uint32_t write = write_.load(std::memory_order_relaxed);
  uint32_t read = read_.load(std::memory_order_acquire);
  uint32_t count = std::min(frame_count, capacity_frames() - (write - read));
  uint32_t start = write & mask_;
  // A run past the end continues at slot 0: of 4096 slots, start 4000 and count 256 copy 96
  // frames, then 160.
  uint32_t first = std::min(count, capacity_frames() - start);
  Copy(frames, &samples_[static_cast<size_t>(start) * channel_count_], first);
  Copy(frames + static_cast<size_t>(first) * channel_count_, samples_.data(), count - first);
  write_.store(write + count, std::memory_order_release);
  return count;
}

uint32_t SampleRing::Pop(float* frames, uint32_t frame_count) {
  uint32_t read = read_.load(std::memory_order_relaxed);
  uint32_t write = write_.load(std::memory_order_acquire);
  uint32_t count = std::min(frame_count, write - read);
  uint32_t start = read & mask_;
  uint32_t first = std::min(count, capacity_frames() - start);
  Copy(&samples_[static_cast<size_t>(start) * channel_count_], frames, first);
  Copy(samples_.data(), frames + static_cast<size_t>(first) * channel_count_, count - first);
  // Released only after the copy, so Push cannot overwrite frames still being read.
  read_.store(read + count, std::memory_order_release);
  return count;
}

void SampleRing::Copy(const float* from, float* to, uint32_t frames) const {
  std::copy_n(from, static_cast<size_t>(frames) * channel_count_, to);
}

}  // namespace kiln::audio
