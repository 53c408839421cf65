// Banks with effect kinds played through the real audio library and its effects, the mix
// pulled sample by sample and measured (each run is also written to a WAV in the build
// folder's output/ to listen to): a low-pass cutoff following a variable, the RMS meter's
// reading driving a volume, and a reverb tail set by an I3DL2 block.
#include <cmath>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <random>

#include <gtest/gtest.h>

#include "console/audio/audio_library.h"
#include "console/audio/pcm_format.h"
#include "game/core/title_data.h"
#include "kiln/audio/wav_capture.h"
#include "sound/banks/bank_parser.h"
#include "sound/banks/bank_update.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/cue.h"
#include "sound/banks/kinds/effect_block_tuning.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/banks/kinds/single_wave_player.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"
#include "tests/sound_banks/memory_files.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound {
namespace {

// Plays small reference banks through the engine and measures the rendered mix. The suite's set-up
// binds the tuning from the game image once and hangs synthetic waves in the engine's global wave
// bank list. For each test, Start compiles, parses and starts one bank, then Play alternates a
// bank update with a render of the mix and returns the front left samples. The tests compare RMS
// levels of stretches of that signal, or read node values directly. The engine state and the audio
// output are program-wide, so the set-up order matters.
constexpr double kPi = 3.14159265358979323846;
constexpr uint32_t kRate = 48000;
constexpr uint32_t kChannels = 6;
// 48000 / 800 = 60 updates a second, so Play(60) returns one second, 48000 samples.
constexpr uint32_t kUpdateFrames = 800;  // one game frame of the mix
constexpr float kSineAmplitude = 0.6f;

std::vector<uint8_t> ReadBytes(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(file), {});
}

// The waves the test banks name as "render": 0 white noise (2 s, loops), 1 a 1 kHz sine of
// kSineAmplitude (1 s: a whole number of cycles, loops), 2 a 0.1 s noise burst.
class RenderWaves {
 public:
  explicit RenderWaves(WaveBankList& list) {
    // The fixed seed repeats the same noise on each run, so the measured levels do not wander.
    std::mt19937 random(29);
    std::uniform_real_distribution<float> uniform(-0.5f, 0.5f);
    std::vector<float> samples;
    // Appends one wave to the shared buffer. The offset is taken before the samples are pushed, so
    // the waves lie back to back: wave 1 starts at sample 96000 and wave 2 at sample 144000, each
    // scaled to bytes. bank_ is captured by reference and must be filled before the first call.
    auto add = [&](uint32_t count, auto&& sample) {
      auto entry = std::make_unique<WaveEntry>();
      entry->index = static_cast<uint32_t>(bank_->entries.size());
      entry->offset = static_cast<uint32_t>(samples.size() * console::kPcmBytesPerSample);
      entry->length = count * console::kPcmBytesPerSample;
      entry->type = console::kSampleTypePcm;
      entry->channels = 1;
      entry->rate = kRate;
      entry->bank = bank_.get();
      for (uint32_t n = 0; n < count; ++n) {
        samples.push_back(sample(n));
      }
      bank_->entries.push_back(std::move(entry));
    };
    bank_ = std::make_unique<WaveBank>(&list);
    bank_->path = list.prefix.value_or("") + "render" + list.suffix.value_or("");
    add(2 * kRate, [&](uint32_t) { return uniform(random); });
    // 48000 / 1000 = 48 samples a cycle, so one second holds exactly 1000 cycles and the loop
    // joins without a step.
    add(kRate, [](uint32_t n) {
      return kSineAmplitude * static_cast<float>(std::sin(2.0 * kPi * 1000.0 * n / kRate));
    });
    add(kRate / 10, [&](uint32_t) { return uniform(random); });
    // Sized once, after the last wave is added: waveData points into this buffer, and a later
    // resize could move it.
    data_.resize(samples.size() * console::kPcmBytesPerSample);
    for (size_t n = 0; n < samples.size(); ++n) {
      console::EncodePcmSample(static_cast<int16_t>(std::lround(samples[n] * 32767.0f)),
                               &data_[n * console::kPcmBytesPerSample]);
    }
    bank_->waveData = data_.data();
    // The list takes ownership and bank_ becomes null. The entries' bank pointers stay valid
    // because the move does not relocate the WaveBank, but this object must outlive the bank's use
    // since it holds the sample bytes.
    list.banks.push_back(std::move(bank_));
  }

 private:
  std::unique_ptr<WaveBank> bank_;
  std::vector<uint8_t> data_;
};

// Front left of the mix, as heard.
using Signal = std::vector<double>;

// A second-order high-pass (RBJ, Q = 1/sqrt(2)) in double precision, applied twice.
Signal UpperBand(const Signal& x, double corner) {
  // For a 6000 Hz corner w is pi/4, alpha 0.5 and a0 1.5, which gives b0 of about 0.569 and a2 of
  // about 0.333. The third feed-forward coefficient equals b0, so it has no name of its own.
  const double w = 2.0 * kPi * corner / kRate;
  const double alpha = std::sin(w) / std::sqrt(2.0);
  const double a0 = 1.0 + alpha;
  const double b0 = (1.0 + std::cos(w)) / 2.0 / a0, b1 = -(1.0 + std::cos(w)) / a0;
  const double a1 = -2.0 * std::cos(w) / a0, a2 = (1.0 - alpha) / a0;
  Signal y = x;
  for (int pass = 0; pass < 2; ++pass) {
    // The history restarts at zero for each pass. The input must be saved in x1 before s is
    // overwritten, because the filter works in place.
    double x1 = 0, x2 = 0, y1 = 0, y2 = 0;
    for (double& s : y) {
      const double out = b0 * s + b1 * x1 + b0 * x2 - a1 * y1 - a2 * y2;
      x2 = x1;
      x1 = s;
      y2 = y1;
      y1 = out;
      s = out;
    }
  }
  return y;
}

// Covers begin up to but not including end. The range must not be empty, as 0 / 0 would give NaN,
// and end may not pass the signal's size.
double Rms(const Signal& x, size_t begin, size_t end) {
  double sum = 0.0;
  for (size_t n = begin; n < end; ++n) {
    sum += x[n] * x[n];
  }
  return std::sqrt(sum / static_cast<double>(end - begin));
}

// For amplitude ratios: 0.1 gives -20 dB and 0.01 gives -40 dB.
double Decibels(double ratio) {
  return 20.0 * std::log10(ratio);
}

class EffectRender : public ::testing::Test {
 protected:
  static void SetUpTestSuite() {
    const std::filesystem::path game_data = STARVANE_GAMEDATA_DIR;
    image_ = ReadBytes(game_data / "default.xex");
    ASSERT_FALSE(image_.empty());
    const TitleData data(image_);
    SetSoundPlatformCalls(SoundPlatformCalls{});
    InitSoundEngine(BindSoundEngineTuning(data), BindAudioEffectTuning(data));
    SetSoundNodeKindTuning(BindSoundNodeKindTuning(data));
    SetSubmixTuning(BindSubmixTuning(data));
    SetEffectBlockTuning(BindEffectBlockTuning(data));
    waves_ = new RenderWaves(*SoundGlobals().waveBanks);
  }

  void SetUp() override {
    ASSERT_TRUE(pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title",
                                         &title_, &error_))
        << error_;
  }

  // Runs even when SetUp or Start stopped at a failed assertion, so the bank may be unparsed and
  // the capture null.
  void TearDown() override {
    DestroySoundBank(bank_);
    capture_.reset();
  }

  // Compiles the reference bank `name`, builds and starts it, and opens its capture.
  void Start(const std::string& name) {
    const std::filesystem::path out = STARVANE_TEST_OUTPUT_DIR;
    std::filesystem::create_directories(out);
    const std::filesystem::path file = out / (name + ".sbk");
    ASSERT_TRUE(pack::CompileBankFile(std::filesystem::path(STARVANE_SOURCE_DIR) /
                                          "tests/sound_banks/reference" / (name + ".bank"),
                                      file, title_, &error_))
        << error_;
    test::MemoryFiles files;
    files.Add("bank.sbk", ReadBytes(file));
    ChunkFileCache cache(title_.keywords.data_names(), files.Opener());
    ASSERT_EQ(ParseSoundBank(bank_, "bank.sbk", nullptr, {title_.keywords, cache}), 1u);
    CreateBankVoices(bank_);
    StartBankVariables(bank_);
    SetupBankOutputs(bank_, "bank_update", "bank_setup", true);
    capture_ = kiln::audio::WavCapture::Open(out / (name + ".wav"), kChannels, kRate);
    // The cue comes last, once voices, variables and outputs are set up. FindCue's result is used
    // directly as an index, so every bank played here must define "startup".
    TriggerCue(*bank_.cues[FindCue(bank_, "startup")]);
  }

  // `updates` bank updates, a game frame of the mix after each; front left of what played.
  Signal Play(uint32_t updates) {
    Signal left;
    std::vector<float> frame(kUpdateFrames * kChannels);
    for (uint32_t u = 0; u < updates; ++u) {
      uint32_t voices = 0;
      ++SoundGlobals().soundTickCount;
      UpdateSoundBank(bank_, 1e-4f, &voices);
      console::AudioOutput().Render(frame.data(), kUpdateFrames);
      // The WAV is only for listening; without a capture the samples are still collected and
      // measured.
      if (capture_ != nullptr) {
        capture_->Write(frame.data(), kUpdateFrames);
      }
      for (uint32_t n = 0; n < kUpdateFrames; ++n) {
        // The frames are interleaved by six channels, so index n * 6 is the first channel of frame
        // n.
        left.push_back(frame[n * kChannels]);
      }
    }
    return left;
  }

  SoundNode& Node(const char* name) {
    SoundNode* node = BankNode(bank_, FindBankVariable(bank_, name));
    EXPECT_NE(node, nullptr) << name;
    return *node;
  }

  static inline std::vector<uint8_t> image_;
  static inline RenderWaves* waves_ = nullptr;
  pack::SoundBankTitle title_;
  std::string error_;
  // Declared before bank_, which is built on it: members are destroyed in reverse order, so the
  // bank goes first.
  PagePool pool_;
  SoundBank bank_{pool_};
  std::unique_ptr<kiln::audio::WavCapture> capture_;
};

TEST_F(EffectRender, ALowPassCutoffFollowingAVariableDarkensNoise) {
  Start("low_pass_noise");
  const Signal open = Play(60);
  // The variable's slot holds a big-endian float, so a plain host store would be read back as
  // another number.
  StoreBeFloat(Node("cutoff").GetVariableSlot(), 0.02f);
  const Signal closed = Play(60);
  // Skips 8000 samples, a sixth of a second, so that neither the start of the sound nor the change
  // of cutoff counts in the levels.
  const size_t settle = 10 * kUpdateFrames;
  const double before = Rms(UpperBand(open, 6000.0), settle, open.size());
  const double after = Rms(UpperBand(closed, 6000.0), settle, closed.size());
  ASSERT_GT(before, 0.01) << "the noise is heard";
  EXPECT_LT(Decibels(after / before), -20.0);
  // The lower band passes.
  EXPECT_GT(Rms(closed, settle, closed.size()), 0.1 * Rms(open, settle, open.size()));
}

TEST_F(EffectRender, TheRmsReadingOfASineDrivesAVolumeThroughACurve) {
  Start("rms_follow");
  Play(30);
  const float level = Node("level").GetValue();
  // A sine's RMS is its amplitude over the square root of 2: 0.6 gives about 0.424, and the
  // doubled reading is about 0.849.
  EXPECT_NEAR(level, kSineAmplitude / std::sqrt(2.0f), 0.01f);
  const float follow = Node("follow").GetValue();
  EXPECT_NEAR(follow, 2.0f * level, 1e-5f);  // the curve doubles it
  // One more update lets the player take up the value just read; the wider tolerance below allows
  // for the reading moving slightly meanwhile.
  Play(1);
  const auto& driven = static_cast<SingleWavePlayerNode&>(Node("driven"));
  ASSERT_NE(driven.sound, nullptr);
  EXPECT_NEAR(driven.sound->volume, follow, 0.01f);
}

TEST_F(EffectRender, AnI3DL2SettingLeavesAReverbTailAfterTheDrySoundStops) {
  Start("reverb_tail");
  const Signal heard = Play(60);
  const size_t burst_end = kRate / 10 + kUpdateFrames;  // the burst starts after update 1
  const double dry = Rms(heard, kUpdateFrames, burst_end);
  // burst_end is 4800 + 800 = 5600, so the tail is measured over samples 15200 to 29600. The late
  // window is the last 4800 samples, from 43200.
  const double tail = Rms(heard, burst_end + kRate / 5, burst_end + kRate / 2);
  ASSERT_GT(dry, 0.01);
  EXPECT_GT(Decibels(tail / dry), -40.0) << "a tail 200 to 500 ms after the burst";
  const double late = Rms(heard, heard.size() - kRate / 10, heard.size());
  EXPECT_LT(late, tail) << "the tail decays";
}

}  // namespace
}  // namespace starvane::sound
