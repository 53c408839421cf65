// Helpers of the console audio tests: voices released after each test, PCM packets,
// rendering the master mix straight from the mixer, and a fake effect class that records
// what the host does with it.
#pragma once

#include <cmath>
#include <cstdint>
#include <filesystem>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "console/audio/audio_library.h"

namespace console::testing {

inline constexpr double kPi = 3.14159265358979323846;

// Big-endian 16-bit PCM of interleaved samples in [-1, 1).
std::vector<uint8_t> MakePcm(const std::vector<float>& interleaved);
std::vector<float> Sine(double frequency, double amplitude, uint32_t frames,
                        uint32_t rate = kAudioSampleRate);

// One channel of an interleaved buffer.
std::vector<float> ChannelOf(const std::vector<float>& interleaved, uint32_t channels,
                             uint32_t channel);
double Rms(const std::vector<float>& samples, size_t begin, size_t end);
// Power of the component at `frequency` (a Hann-windowed Goertzel), normalised so a
// sine of amplitude A gives A^2 / 2.
double TonePower(const std::vector<float>& samples, size_t begin, size_t end, double frequency);

// A fake effect class registered under its own name. Every instance writes what it is
// asked into the shared journal, and optionally transforms the frame.
struct EffectJournal {
  struct Instance {
    uint32_t init_word = 0;
    int info_calls = 0;
    int releases = 0;
    int frames = 0;
    int set_calls = 0;
    uint8_t channel_count = 0;
    float first_sample = 0.0f;                          // of the last frame, before the transform
    std::vector<std::pair<uint8_t, float>> parameters;  // set calls with float values
  };
  std::vector<Instance> instances;
  std::vector<int> process_order;  // instance numbers, in the order they processed
  uint32_t query_size = 64;
  uint32_t alloc_size = 64;  // what the factory asks of the allocator
  uint8_t buffer_mode = 1;
  std::function<void(float* samples, uint8_t channels)> transform;
  std::function<void()> on_set_parameter;
};
// Registers a fresh class; the journal lives as long as the test program.
EffectJournal& RegisterRecordingEffect(const std::string& name);

// The back end the library finds active when the test program initialises it: it only
// remembers the source it was given.
struct RecordingBackEnd final : kiln::audio::AudioSystem {
  uint32_t output_channel_count() const override { return 2; }
  void SetSource(kiln::audio::AudioSource* attached) override { source = attached; }
  bool Render(uint32_t) override { return false; }
  kiln::audio::AudioSource* source = nullptr;
};
RecordingBackEnd& TestBackEnd();

// Releases the voices a test made.
class AudioTest : public ::testing::Test {
 protected:
  void TearDown() override;

  AudioVoice* MakeSource(uint8_t channels, uint32_t rate = kAudioSampleRate,
                         uint8_t type = kSampleTypePcm);
  AudioVoice* MakeSubmix(uint8_t channels, uint8_t stage, const EffectChain* chain = nullptr);
  // Submits and starts; the PCM bytes are kept alive by the fixture.
  void Play(AudioVoice* voice, const std::vector<float>& interleaved, uint32_t channels,
            uint32_t loop_count = 0, uint32_t loop_start_frame = 0, uint32_t loop_frames = 0);
  // Sets one output of `voice` into `destination` (null: master) with the given levels.
  void Route(AudioVoice* voice, AudioVoice* destination,
             const std::vector<ChannelMapEntry>& levels);
  // Renders whole mixer frames of the master mix (6 channels, interleaved).
  std::vector<float> Render(uint32_t frames);
  void Forget(AudioVoice* voice);
  void ReleaseVoices();

  std::vector<AudioVoice*> voices_;
  std::vector<std::unique_ptr<std::vector<uint8_t>>> packets_;
};

}  // namespace console::testing
