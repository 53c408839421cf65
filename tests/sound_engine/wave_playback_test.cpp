// The packed wave bank played through PlayWave on the real audio library, rendered by the
// runtime's back end in manual mode into a WAV capture (sound_engine_playback.wav in the
// build folder), which is then measured.
#include <cmath>
#include <cstring>
#include <fstream>
#include <iterator>

#include <gtest/gtest.h>

#include "console/audio/audio_library.h"
#include "console/audio/pcm_format.h"
#include "game/core/title_data.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/base/filesystem.h"
#include "kiln/cvar/cvar.h"
#include "sound/engine/sound_engine.h"

namespace starvane {
namespace {

constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kChannels = 6;
constexpr uint32_t kFrame = 256;  // the mixer's frame

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The float samples of one of our captures (a "data" chunk after "fmt " and "fact").
std::vector<float> ReadCapture(const std::filesystem::path& path) {
  std::vector<uint8_t> bytes = ReadBytes(path);
  auto u32 = [&](size_t at) {
    return uint32_t{bytes[at]} | uint32_t{bytes[at + 1]} << 8 | uint32_t{bytes[at + 2]} << 16 |
           uint32_t{bytes[at + 3]} << 24;
  };
  for (size_t at = 12; at + 8 <= bytes.size(); at += 8 + u32(at + 4)) {
    if (std::memcmp(&bytes[at], "data", 4) == 0) {
      std::vector<float> samples(u32(at + 4) / sizeof(float));
      std::memcpy(samples.data(), &bytes[at + 8], samples.size() * sizeof(float));
      return samples;
    }
  }
  ADD_FAILURE() << "no data chunk in " << path;
  return {};
}

// One channel of frames [begin, end) of the capture.
std::vector<float> Channel(const std::vector<float>& capture, uint32_t channel, size_t begin,
                           size_t end) {
  std::vector<float> out;
  for (size_t n = begin; n < end; ++n) {
    out.push_back(capture[n * kChannels + channel]);
  }
  return out;
}

double Rms(const std::vector<float>& x, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t n = begin; n < end; ++n) {
    sum += double(x[n]) * x[n];
  }
  return std::sqrt(sum / double(end - begin));
}

// Power at `frequency` (a Hann-windowed Goertzel; a sine of amplitude A gives A^2 / 2).
double TonePower(const std::vector<float>& x, size_t begin, size_t end, double frequency) {
  const size_t n = end - begin;
  const double w = 2.0 * kPi * frequency / 48000.0;
  double s1 = 0.0, s2 = 0.0, windowSum = 0.0;
  for (size_t i = 0; i < n; ++i) {
    const double window = 0.5 - 0.5 * std::cos(2.0 * kPi * double(i) / double(n - 1));
    windowSum += window;
    const double s = x[begin + i] * window + 2.0 * std::cos(w) * s1 - s2;
    s2 = s1;
    s1 = s;
  }
  const double power = s1 * s1 + s2 * s2 - 2.0 * std::cos(w) * s1 * s2;
  return 2.0 * power / (windowSum * windowSum);
}

TEST(WavePlayback, TheToneBankPlaysThroughTheLibrary) {
  const std::filesystem::path gameData = kiln::filesystem::GetExecutableFolder() / "gamedata";
  const std::vector<uint8_t> image = ReadBytes(gameData / "default.xex");
  ASSERT_FALSE(image.empty()) << "the game data is packed beside the program";
  ASSERT_TRUE(kiln::cvar::SetFlagText("game_data_root", gameData.string(),
                                      kiln::cvar::ValueSource::kRuntime));
  const TitleData data(image);
  const SoundEngineTuning tuning = BindSoundEngineTuning(data);

  const std::filesystem::path capturePath =
      kiln::filesystem::GetExecutableFolder() / "sound_engine_playback.wav";
  kiln::audio::sdl::SDLAudioOptions options;
  options.clock = kiln::audio::sdl::AudioClock::kManual;
  options.capture_path = capturePath.string();
  options.output_channels = kChannels;
  std::unique_ptr<kiln::audio::AudioSystem> backEnd =
      kiln::audio::sdl::SDLAudioSystem::Create(options);
  kiln::audio::SetActiveAudioSystem(backEnd.get());
  InitSoundEngine(tuning, BindAudioEffectTuning(data));
  WaveBankList& list = *SoundGlobals().waveBanks;
  LoadWaveBanks(list, tuning.waveBankPrefix, tuning.waveBankSuffix);
  const WaveBank& bank = *list.banks.at(GetWaveBank(list, "tones"));
  const WaveEntry* tone = GetWaveEntry(bank, 0);
  const WaveEntry* noise = GetWaveEntry(bank, 1);
  const WaveEntry* slowTone = GetWaveEntry(bank, 2);
  ASSERT_TRUE(tone && noise && slowTone);
  ASSERT_EQ(tone->rate, 48000u);
  ASSERT_EQ(noise->channels, 2u);
  ASSERT_EQ(slowTone->rate, 24000u);

  VoiceGroup& group = *SoundGlobals().masterGroup;
  Sound* mono = CreateSound(group, 48000, console::kSampleTypePcm, 1);
  Sound* stereo = CreateSound(group, 48000, console::kSampleTypePcm, 2);

  // 1. The 440 Hz tone, looping, for two of its lengths.
  constexpr uint32_t kLoopFrames = 375 * kFrame;  // 96000
  PlayWave(*mono, *tone, 1, 1.0f, 1.0f, 0.0f);
  ASSERT_TRUE(backEnd->Render(kLoopFrames));
  EXPECT_TRUE(SoundIsPlaying(*mono)) << "a loop never ends";
  StopSound(*mono);
  EXPECT_FALSE(SoundIsPlaying(*mono));

  // 2. The stereo noise burst, once.
  constexpr uint32_t kBurstFrames = 64 * kFrame;  // 16384, past its 12000
  PlayWave(*stereo, *noise, 0, 1.0f, 1.0f, 0.0f);
  ASSERT_TRUE(backEnd->Render(kBurstFrames));
  EXPECT_FALSE(SoundIsPlaying(*stereo)) << "a one-shot ends";

  // 3. The 660 Hz tone at 24 kHz: 12000 samples last 24000 at the voice's rate.
  constexpr uint32_t kSlowFrames = 100 * kFrame;  // 25600
  PlayWave(*mono, *slowTone, 0, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(mono->rateRatio, 0.5f);
  ASSERT_TRUE(backEnd->Render(kSlowFrames));
  EXPECT_FALSE(SoundIsPlaying(*mono));

  // 4. The 48 kHz tone again on the same Sound: at its own speed.
  constexpr uint32_t kAgainFrames = 48 * kFrame;
  PlayWave(*mono, *tone, 0, 0.5f, 1.0f, 0.0f);
  ASSERT_TRUE(backEnd->Render(kAgainFrames));

  DestroySound(group, mono);
  DestroySound(group, stereo);
  kiln::audio::SetActiveAudioSystem(nullptr);
  backEnd->SetSource(nullptr);
  backEnd.reset();

  const std::vector<float> capture = ReadCapture(capturePath);
  ASSERT_EQ(capture.size(),
            size_t{kLoopFrames + kBurstFrames + kSlowFrames + kAgainFrames} * kChannels);
  auto decoded = [&](const WaveEntry& entry, uint32_t frame, uint32_t channel) {
    return console::DecodePcmSample(bank.waveData + entry.offset +
                                    (size_t{frame} * entry.channels + channel) * 2);
  };

  // The loop: sample for sample the wave again and again, on the two front speakers at
  // the library's mono level, nothing elsewhere.
  const uint32_t toneFrames = tone->length / 2;
  ASSERT_EQ(toneFrames, 48000u);
  size_t at = 0;
  for (uint32_t n = 0; n < kLoopFrames; ++n) {
    const float expected = decoded(*tone, n % toneFrames, 0) * console::kMonoDefaultLevel;
    ASSERT_NEAR(capture[(at + n) * kChannels + 0], expected, 1e-6f) << n;
    ASSERT_NEAR(capture[(at + n) * kChannels + 1], expected, 1e-6f) << n;
    for (uint32_t c = 2; c < kChannels; ++c) {
      ASSERT_EQ(capture[(at + n) * kChannels + c], 0.0f) << n << " channel " << c;
    }
  }
  std::vector<float> left = Channel(capture, 0, at, at + kLoopFrames);
  EXPECT_NEAR(Rms(left, 0, left.size()), 0.5 / std::sqrt(2.0) * console::kMonoDefaultLevel, 1e-3);
  EXPECT_GT(TonePower(left, 0, 48000, 440.0), 100.0 * TonePower(left, 0, 48000, 466.0));
  at += kLoopFrames;

  // The burst: each channel to its own speaker, for exactly its length.
  const uint32_t burstFrames = noise->length / 4;
  ASSERT_EQ(burstFrames, 12000u);
  for (uint32_t n = 0; n < kBurstFrames; ++n) {
    for (uint32_t c = 0; c < 2; ++c) {
      const float expected = n < burstFrames ? decoded(*noise, n, c) : 0.0f;
      ASSERT_NEAR(capture[(at + n) * kChannels + c], expected, 1e-6f) << n << " channel " << c;
    }
  }
  std::vector<float> burstLeft = Channel(capture, 0, at, at + burstFrames);
  std::vector<float> burstRight = Channel(capture, 1, at, at + burstFrames);
  EXPECT_GT(Rms(burstLeft, 0, 200), 0.1) << "the burst starts loud";
  EXPECT_NE(burstLeft, burstRight) << "two channels of their own";
  at += kBurstFrames;

  // The slow tone: 660 Hz (not 1320), for 24000 samples, then silence.
  std::vector<float> slow = Channel(capture, 0, at, at + kSlowFrames);
  EXPECT_GT(TonePower(slow, 1000, 23000, 660.0), 100.0 * TonePower(slow, 1000, 23000, 1320.0));
  EXPECT_NEAR(Rms(slow, 1000, 23000), 0.5 / std::sqrt(2.0) * console::kMonoDefaultLevel, 0.01);
  EXPECT_EQ(Rms(slow, 24100, kSlowFrames), 0.0);
  EXPECT_GT(Rms(slow, 23500, 23900), 0.0);
  at += kSlowFrames;

  // The 48 kHz tone after the 24 kHz one: 440 Hz at half the level.
  std::vector<float> again = Channel(capture, 0, at, at + kAgainFrames);
  EXPECT_GT(TonePower(again, 0, again.size(), 440.0),
            100.0 * TonePower(again, 0, again.size(), 220.0));
  // Over a whole number of cycles (100).
  EXPECT_NEAR(Rms(again, 1024, 1024 + 10909), 0.25 / std::sqrt(2.0) * console::kMonoDefaultLevel,
              1e-3);
}

}  // namespace
}  // namespace starvane
