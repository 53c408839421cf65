// The runtime's audio back end: where the console audio library's mixed output goes.
// The back end pulls 48 kHz frames of the six-channel master mix from one registered
// source and plays them on a device, writes them to a capture file, or both.
#pragma once

#include <chrono>
#include <cstdint>

namespace kiln::audio {

constexpr uint32_t kSampleRate = 48000;

// How long `frames` take to play.
constexpr std::chrono::nanoseconds PlayingTime(uint64_t frames) {
  return std::chrono::nanoseconds(frames * 1'000'000'000ull / kSampleRate);
}

// `time` in whole milliseconds, for the log.
constexpr int64_t WholeMilliseconds(std::chrono::nanoseconds time) {
  return std::chrono::duration_cast<std::chrono::milliseconds>(time).count();
}

// The whole frames that play in `time` (none in a time below zero).
constexpr uint64_t FramesIn(std::chrono::nanoseconds time) {
  if (time.count() <= 0) {
    return 0;
  }
  const auto nanoseconds = static_cast<uint64_t>(time.count());
  return nanoseconds / 1'000'000'000 * kSampleRate +
         nanoseconds % 1'000'000'000 * kSampleRate / 1'000'000'000;
}

// The master mix: six channels, interleaved, in this order.
constexpr uint32_t kMasterChannelCount = 6;
enum MasterChannel : uint32_t {
  kFrontLeft = 0,
  kFrontRight = 1,
  kFrontCenter = 2,
  kLowFrequency = 3,
  kBackLeft = 4,
  kBackRight = 5,
};

// Produces the master mix. Render is called from the back end's output thread (or from
// the presenting thread in game-time runs); it must not wait on the title's locks.
class AudioSource {
 public:
  // Writes `sample_count` frames of kMasterChannelCount interleaved floats.
  virtual void Render(float* interleaved, uint32_t sample_count) = 0;

 protected:
  ~AudioSource() = default;
};

class AudioSystem {
 public:
  virtual ~AudioSystem() = default;

  // Channels of what is played and captured: 2 (a stereo downmix) or 6.
  virtual uint32_t output_channel_count() const = 0;

  // Attaches the source of the mix (null detaches). When it returns, the back end no
  // longer uses the previous source. Until a source is attached the output is silence.
  virtual void SetSource(AudioSource* source) = 0;

  // Manual mode only: renders `sample_count` frames now, on the calling thread, into the
  // capture. Returns false (and renders nothing) in the other modes.
  virtual bool Render(uint32_t sample_count) = 0;

  // Logs what the back end counted over the run (a device's dropouts), once; a back end
  // that counts nothing logs nothing.
  virtual void LogRunTotals() {}
};

// The runtime registers its back end at set-up and clears it at shut-down; the console
// audio library attaches its mixer to the active one when it initialises. Registering one
// adds LogActiveAudioTotals to the run-end tasks (kiln/run_end/run_end_tasks.h).
void SetActiveAudioSystem(AudioSystem* system);
AudioSystem* GetActiveAudioSystem();

// LogRunTotals of the active back end, if any. The program's normal exit ends the process
// without running destructors, so it runs as a run-end task.
void LogActiveAudioTotals();

}  // namespace kiln::audio
