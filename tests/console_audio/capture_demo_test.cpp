// A sine and a noise burst through a submix with a low-pass effect, rendered by the
// runtime's back end in manual mode into a WAV capture; the capture is then measured.
#include <cstring>
#include <fstream>

#include "console/audio/effect_registry.h"
#include "console/audio/pcm_format.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

constexpr double kCutoff = 1000.0;
constexpr double kToneFrequency = 440.0;
constexpr float kToneAmplitude = 0.5f;
constexpr uint32_t kNoiseFrames = 12000;  // 0.25 s
// A whole number of mixer frames: with 256 samples in each, 187 of them make 47872 frames, just
// under the 48000 of one second.
constexpr uint32_t kRenderFrames = 187 * kAudioFrameSamples;

// The test's own one-pole low-pass, cut-off kCutoff, on every channel.
class TestLowPass final : public AudioEffect {
 public:
  // At 48 kHz this is 1 - exp(-0.1309), about 0.123: the share of the gap to the input that the
  // filter closes on each sample.
  static float Coefficient() {
    return static_cast<float>(1.0 - std::exp(-2.0 * kPi * kCutoff / kAudioSampleRate));
  }
  // The squared magnitude of a / (1 - (1 - a) z^-1), the transfer function of Step. It is 1 at
  // zero frequency, about 0.84 at 440 Hz, 0.10 at 3 kHz and 0.0085 at 12 kHz. It must change
  // whenever Step does, since the level checks compare the capture against it.
  static double PowerGain(double frequency) {
    double a = Coefficient();
    double w = 2.0 * kPi * frequency / kAudioSampleRate;
    return a * a / (1.0 - 2.0 * (1.0 - a) * std::cos(w) + (1.0 - a) * (1.0 - a));
  }
  static float Step(float& state, float x) { return state += Coefficient() * (x - state); }

  static int32_t Create(const EffectInitRecord*, EffectAllocator* allocator, AudioEffect** out) {
    // The object is built inside the host's block, so the size asked for here has to match what
    // QuerySize reports.
    void* block = allocator->Alloc(sizeof(TestLowPass));
    *out = block != nullptr ? new (block) TestLowPass() : nullptr;
    return kEffectOk;
  }
  static int32_t QuerySize(const EffectInitRecord*, uint32_t* size) {
    *size = sizeof(TestLowPass);
    return kEffectOk;
  }
  uint32_t AddRef() override { return ++references_; }
  // Only counts down: the memory came from the host's allocator, so the effect does not delete
  // itself.
  uint32_t Release() override { return --references_; }
  int32_t GetInfo(EffectInfo* info) override {
    // Declares in-place processing; the host refuses a chain whose effect reports mode 0.
    info->buffer_mode = 1;
    info->count = 1;
    return kEffectOk;
  }
  int32_t GetParameter(uint8_t, uint32_t, ParameterValue* out) override {
    *out = ParameterValue{};
    return kEffectBadParameter;
  }
  int32_t SetParameter(uint8_t, uint32_t, const void*) override { return kEffectBadParameter; }
  int32_t GetInit(uint32_t* word) override {
    *word = 0;
    return kEffectOk;
  }
  // Filters in the input buffer and ignores the second one. Samples are laid out channel after
  // channel, so channel 1 starts at kAudioFrameSamples.
  int32_t Process(AudioBuffer* input, AudioBuffer*) override {
    AudioBufferDescriptor descriptor;
    AudioGetBufferDescriptor(input, &descriptor);
    for (uint8_t channel = 0; channel < descriptor.channel_count; ++channel) {
      float* run = descriptor.samples + channel * kAudioFrameSamples;
      for (uint32_t i = 0; i < kAudioFrameSamples; ++i) {
        run[i] = Step(state_[channel], run[i]);
      }
    }
    return kEffectOk;
  }

 private:
  uint32_t references_ = 1;
  // Kept from one Process call to the next, one per channel, so that the filter runs on across
  // frame borders without a step.
  float state_[kAudioMaxChannels] = {};
};

struct Wav {
  uint16_t format = 0;
  uint16_t channels = 0;
  uint32_t rate = 0;
  std::vector<float> samples;
};

// Enough of a RIFF reader for our captures: the format chunk and the float data.
Wav ReadWav(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  std::vector<char> bytes((std::istreambuf_iterator<char>(file)), {});
  // The bytes go through uint8_t first, because a signed char of 0x80 or more would otherwise
  // smear its sign over the high byte.
  auto u16 = [&](size_t at) {
    return static_cast<uint16_t>(uint8_t(bytes[at]) | uint8_t(bytes[at + 1]) << 8);
  };
  auto u32 = [&](size_t at) { return uint32_t{u16(at)} | uint32_t{u16(at + 2)} << 16; };
  Wav wav;
  EXPECT_EQ(std::string(bytes.data(), 4), "RIFF");
  // The RIFF size leaves out the tag and the size field itself, hence the 8. It matches only once
  // the writer has filled in the final length.
  EXPECT_EQ(u32(4), bytes.size() - 8);
  // Chunks begin after "RIFF", the size and the form type, 12 bytes in. Ones with other tags are
  // stepped over by their size.
  for (size_t at = 12; at + 8 <= bytes.size();) {
    std::string tag(&bytes[at], 4);
    uint32_t size = u32(at + 4);
    if (tag == "fmt ") {
      wav.format = u16(at + 8);
      wav.channels = u16(at + 10);
      wav.rate = u32(at + 12);
    } else if (tag == "data") {
      wav.samples.resize(size / sizeof(float));
      std::memcpy(wav.samples.data(), &bytes[at + 8], size);
    }
    at += 8 + size;
  }
  return wav;
}

// A fixed seed and unsigned wrap-around give the same noise on every run, so the measured band
// powers are repeatable.
std::vector<float> NoiseBurst() {
  std::vector<float> noise(kNoiseFrames);
  uint32_t state = 12345;
  for (float& sample : noise) {
    state = state * 1664525u + 1013904223u;
    // The upper 24 bits fit a float exactly and scale to [0, 1), which becomes [-0.25, 0.25): a
    // shifted state of 0 gives -0.25, one of 8388608 gives 0.
    sample = (static_cast<float>(state >> 8) / 16777216.0f - 0.5f) * 0.5f;
  }
  return noise;
}

// Mean power per Goertzel bin over a band, to even out the noise's spread.
double BandPower(const std::vector<float>& samples, size_t begin, size_t end, double centre) {
  double sum = 0.0;
  int bins = 0;
  // Steps of 5 Hz over 200 Hz make 41 bins, both ends included.
  for (double f = centre - 100.0; f <= centre + 100.0; f += 5.0, ++bins) {
    sum += TonePower(samples, begin, end, f);
  }
  return sum / bins;
}

using CaptureDemoTest = AudioTest;

TEST_F(CaptureDemoTest, SineAndNoiseThroughALowPassSubmix) {
  RegisterEffectClass({"TestLowPass", &TestLowPass::Create, &TestLowPass::QuerySize});
  std::filesystem::path path =
      std::filesystem::path(::testing::TempDir()) / "console_audio_demo.wav";
  kiln::audio::sdl::SDLAudioOptions options;
  // With the manual clock, audio is produced by the Render call below, so the capture's length
  // does not depend on real time.
  options.clock = kiln::audio::sdl::AudioClock::kManual;
  options.capture_path = path.string();
  options.output_channels = 6;
  std::unique_ptr<kiln::audio::AudioSystem> back_end =
      kiln::audio::sdl::SDLAudioSystem::Create(options);
  back_end->SetSource(&AudioOutput());

  EffectDescriptor low_pass{"TestLowPass", 0};
  const EffectDescriptor* positions[] = {&low_pass};
  EffectChain chain{1, positions};
  AudioVoice* submix = MakeSubmix(6, 0, &chain);
  AudioVoice* tone = MakeSource(1);
  AudioVoice* noise = MakeSource(1);
  std::vector<ChannelMapEntry> front = {{0, kiln::audio::kFrontLeft, 1.0f},
                                        {0, kiln::audio::kFrontRight, 1.0f}};
  Route(tone, submix, front);
  Route(noise, submix, front);
  // One second holds 440 whole cycles, so the loop would join without a click.
  std::vector<float> tone_samples = Sine(kToneFrequency, kToneAmplitude, kAudioSampleRate);
  std::vector<float> noise_samples = NoiseBurst();
  Play(tone, tone_samples, 1, kLoopForever, 0, kAudioSampleRate);
  Play(noise, noise_samples, 1);
  ASSERT_TRUE(back_end->Render(kRenderFrames));
  // The back end goes before the capture is read, because ReadWav needs the finished file with its
  // final sizes.
  back_end.reset();

  Wav wav = ReadWav(path);
  ASSERT_EQ(wav.channels, 6);
  EXPECT_EQ(wav.rate, kAudioSampleRate);
  EXPECT_EQ(wav.format, 3) << "32-bit float";
  ASSERT_EQ(wav.samples.size(), size_t{kRenderFrames} * 6);
  std::vector<float> left = ChannelOf(wav.samples, 6, kiln::audio::kFrontLeft);
  std::vector<float> right = ChannelOf(wav.samples, 6, kiln::audio::kFrontRight);
  EXPECT_EQ(left, right);
  // No route feeds these channels, and a filter at rest given zeros stays at exactly zero, so no
  // tolerance is needed.
  for (uint32_t channel = 2; channel < 6; ++channel) {
    std::vector<float> silent = ChannelOf(wav.samples, 6, channel);
    EXPECT_EQ(Rms(silent, 0, silent.size()), 0.0) << "channel " << channel;
  }

  // Sample for sample: the decoded packets summed in the submix, then the low-pass.
  std::vector<uint8_t> tone_pcm = MakePcm(tone_samples);
  // Comparing against samples that went through the same PCM encoding and decoding keeps the
  // quantization error out of the difference.
  std::vector<uint8_t> noise_pcm = MakePcm(noise_samples);
  float state = 0.0f;
  for (uint32_t n = 0; n < kRenderFrames; ++n) {
    float x = DecodePcmSample(&tone_pcm[2 * (n % kAudioSampleRate)]);
    if (n < kNoiseFrames) {
      x += DecodePcmSample(&noise_pcm[2 * n]);
    }
    // Step carries its state along, so this has to run once for every frame in order; one wrong
    // sample would also disturb those after it.
    ASSERT_NEAR(left[n], TestLowPass::Step(state, x), 1e-6f) << n;
  }

  // Levels and spectrum: the tone comes through at the filter's gain; during the burst
  // the noise keeps its lows and loses its highs as the filter says.
  double tone_rms = Rms(left, 24000, kRenderFrames);
  // Starting at frame 24000 leaves out the burst, which ends at 12000, and its decay in the
  // filter. The sine's RMS of 0.3536 times the amplitude gain of 0.915 gives about 0.324.
  double expected_tone =
      kToneAmplitude / std::sqrt(2.0) * std::sqrt(TestLowPass::PowerGain(kToneFrequency));
  EXPECT_NEAR(tone_rms, expected_tone, expected_tone * 0.01);
  // The burst against the noise that went in: each band comes out at the filter's gain.
  std::vector<float> noise_in(kNoiseFrames);
  for (uint32_t n = 0; n < kNoiseFrames; ++n) {
    noise_in[n] = DecodePcmSample(&noise_pcm[2 * n]);
  }
  // Dividing by the input's power in the same band cancels the uneven spectrum of this particular
  // noise. The first 1000 frames are skipped so that the filter has settled, and both bands lie
  // far from the 440 Hz tone.
  double low =
      BandPower(left, 1000, kNoiseFrames, 3000.0) / BandPower(noise_in, 1000, kNoiseFrames, 3000.0);
  double high = BandPower(left, 1000, kNoiseFrames, 12000.0) /
                BandPower(noise_in, 1000, kNoiseFrames, 12000.0);
  EXPECT_NEAR(low, TestLowPass::PowerGain(3000.0), TestLowPass::PowerGain(3000.0) * 0.1);
  EXPECT_NEAR(high, TestLowPass::PowerGain(12000.0), TestLowPass::PowerGain(12000.0) * 0.1);
  std::printf(
      "capture: %s\ntone rms %.5f (expected %.5f); noise power gain at 3 kHz %.4f "
      "(expected %.4f), at 12 kHz %.5f (expected %.5f)\n",
      path.c_str(), tone_rms, expected_tone, low, TestLowPass::PowerGain(3000.0), high,
      TestLowPass::PowerGain(12000.0));
}

}  // namespace
}  // namespace console::testing
