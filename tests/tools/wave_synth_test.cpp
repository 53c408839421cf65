// Whole waves from recipes: loops without a seam, normalised peaks, the echo, the 16-bit
// conversion, and recipes the reader refuses with the fault named.
#include <cmath>

#include <gmock/gmock.h>

#include "tools/pack/synth/mixing.h"
#include "tools/pack/synth/recipe_reader.h"
#include "tools/pack/synth/wave_synth.h"

namespace starvane::pack::synth {
namespace {

using ::testing::HasSubstr;

// Turns recipe text into waves and measures the resulting samples, and feeds small hand-written
// signals straight to the folding, echo and conversion steps where exact results can be worked
// out. Valid recipes go through MustRead and then SynthesiseWave; broken ones go to Read directly,
// since there the error text is the result under test. Levels and steps are measured on the final
// 16-bit samples, after all mixing and normalising.
std::optional<WaveRecipe> Read(const std::string& text, std::string* error) {
  const toml::table table = toml::parse(text);
  return ReadWaveRecipe(table, "w", error);
}

// Uses EXPECT because ASSERT needs a function returning void. A refused recipe is reported with
// its error, and the caller carries on with a default one.
WaveRecipe MustRead(const std::string& text) {
  std::string error;
  std::optional<WaveRecipe> recipe = Read(text, &error);
  EXPECT_TRUE(recipe) << error;
  return recipe.value_or(WaveRecipe{});
}

// Gives 0 for fewer than two samples. The subtraction is done in int, so the widest step, 32767 to
// -32768, comes out as 65535 without overflow.
int LargestStep(const std::vector<int16_t>& pcm) {
  int step = 0;
  for (size_t i = 1; i < pcm.size(); ++i) {
    step = std::max(step, std::abs(pcm[i] - pcm[i - 1]));
  }
  return step;
}

TEST(WaveSynth, LoopsJoinWithoutAClick) {
  // A tone that does not fit the loop a whole number of times, noise, and a note whose
  // release rings over the end: each loop's last sample leads into its first as smoothly as
  // any two neighbours inside it.
  const char* recipes[] = {
      R"(name = "tone"
         rate = 48000
         channels = 1
         seconds = 0.5
         loop = true
         tail = 0.1
         kind = "tone"
         shape = "saw"
         frequency = 101.3
         attack = 0.1
         release = 0.1
         filter = "lowpass"
         cutoff = 2000.0)",
      R"(name = "noise"
         rate = 48000
         channels = 1
         seconds = 1.0
         loop = true
         tail = 0.2
         kind = "noise"
         seed = 5
         attack = 0.2
         release = 0.2
         filter = "lowpass"
         cutoff = 300.0)",
      R"(name = "music"
         rate = 48000
         channels = 1
         tempo = 120.0
         bars = 1
         root = 225.5
         scale = [0, 3, 5, 7, 10]
         loop = true
         tail = 1.0
         [[instrument]]
         name = "pad"
         kind = "tone"
         release = 0.8
         [[track]]
         instrument = "pad"
         steps = 4
         bars = [". . . 0"])",
  };
  for (const char* text : recipes) {
    const WaveRecipe recipe = MustRead(text);
    const std::vector<int16_t> pcm = SynthesiseWave(recipe);
    // All three recipes are mono, so samples and frames are the same count. A tail left on the end
    // would make the wave longer than its loop.
    ASSERT_EQ(pcm.size(), WaveFrames(recipe)) << recipe.name << ": the tail is folded away";
    // The limit comes from the wave itself, so a bright saw may jump further at its seam than
    // softly filtered noise. The tone runs 101.3 * 0.5 = 50.65 cycles, so it would break at the
    // seam if it were simply cut.
    EXPECT_LE(std::abs(pcm.back() - pcm.front()), LargestStep(pcm)) << recipe.name;
    // Silence would pass the seam check with 0 <= 0, so the wave has to move at all.
    EXPECT_GT(LargestStep(pcm), 0) << recipe.name;
  }
  // The note rang over the end, so the loop starts inside its release (at 225.5 Hz, half a
  // second in, not on a zero crossing).
  EXPECT_NE(SynthesiseWave(MustRead(recipes[2])).front(), 0);
}

TEST(WaveSynth, FoldingAddsTheTailOntoTheStart) {
  Signal signal(1, 48000, 6);
  signal.samples = {1, 2, 3, 4, 10, 20};
  // Frames 4 and 5 lie past the loop and land on frames 0 and 1: 1 + 10 and 2 + 20.
  FoldLoop(4, &signal);
  EXPECT_THAT(signal.samples, ::testing::ElementsAre(11, 22, 3, 4));
  Signal longTail(2, 48000, 3);
  longTail.samples = {1, -1, 2, -2, 3, -3};
  // A tail longer than the loop wraps more than once: with a loop of one frame, all three add up
  // to 1 + 2 + 3 = 6 on the left and -6 on the right, the channels kept apart.
  FoldLoop(1, &longTail);
  EXPECT_THAT(longTail.samples, ::testing::ElementsAre(6, -6));
}

TEST(WaveSynth, NormalisesToTheTargetPeak) {
  for (double peak : {-0.1, -6.0, -20.0, -39.0}) {
    // The layers are far quieter than the -0.1 dB target, so the peak can't come from their own
    // amplitudes.
    WaveRecipe recipe = MustRead(R"(name = "w"
      rate = 48000
      channels = 2
      seconds = 0.3
      [[layer]]
      kind = "noise"
      seed = 1
      amplitude = 0.01
      pan = -0.5
      [[layer]]
      kind = "tone"
      frequency = 300.0
      amplitude = 0.02)");
    // Set after parsing, so one recipe text serves each target.
    recipe.peak = peak;
    const std::vector<int16_t> pcm = SynthesiseWave(recipe);
    int largest = 0;
    for (int16_t s : pcm) {
      largest = std::max(largest, std::abs(int{s}));
    }
    // At -6 dB the target is about 16422; one step either way is left for rounding.
    EXPECT_NEAR(largest, 32767.0 * std::pow(10.0, peak / 20.0), 1.0) << peak;
  }
}

TEST(WaveSynth, PlacesLayersInTheStereoField) {
  const std::string stereo = "name = \"w\"\nrate = 48000\nchannels = 2\nseconds = 0.1\n";
  // Sums magnitudes per side. Only ratios and zero are checked against these sums, so the wave's
  // overall gain doesn't matter.
  auto levels = [](const std::vector<int16_t>& pcm) {
    std::pair<double, double> sum{0.0, 0.0};
    for (size_t i = 0; i + 1 < pcm.size(); i += 2) {
      sum.first += std::abs(int{pcm[i]});
      sum.second += std::abs(int{pcm[i + 1]});
    }
    return sum;
  };
  const auto left = levels(SynthesiseWave(
      MustRead(stereo + "kind = \"tone\"\nfrequency = 300.0\namplitude = 0.5\npan = -1.0\n")));
  EXPECT_GT(left.first, 0.0);
  // Exact zero: a full pan leaves nothing at all on the far side.
  EXPECT_EQ(left.second, 0.0);
  const auto halfRight = levels(SynthesiseWave(
      MustRead(stereo + "kind = \"tone\"\nfrequency = 300.0\namplitude = 0.5\npan = 0.5\n")));
  // Pan 0.5 leaves the right side at full level and takes the left to half of it.
  EXPECT_NEAR(halfRight.first / halfRight.second, 0.5, 1e-3);
  // Centred noise: as loud on both sides, but each side draws its own.
  const std::vector<int16_t> noise =
      SynthesiseWave(MustRead(stereo + "kind = \"noise\"\nseed = 3\namplitude = 0.5\n"));
  const auto wide = levels(noise);
  // The sides draw different noise, so their levels agree only statistically, hence the wider
  // tolerance.
  EXPECT_NEAR(wide.first / wide.second, 1.0, 0.05);
  int same = 0;
  for (size_t i = 0; i + 1 < noise.size(); i += 2) {
    same += noise[i] == noise[i + 1] ? 1 : 0;
  }
  // If both sides shared one draw, all 4800 frames would match; a few equal pairs are chance.
  EXPECT_LT(same, 50);
}

TEST(WaveSynth, EchoAndTheSixteenBitRange) {
  Signal signal(1, 48000, 7);
  signal.samples = {1, 0, 0, 0, 0, 0, 0};
  // The echo feeds on its own output: each repeat comes two frames after the last at half its
  // level, so 1 gives 0.5, 0.25 and 0.125 rather than a single 0.5.
  ApplyEcho(2, 0.5, &signal);
  EXPECT_THAT(signal.samples, ::testing::ElementsAre(1, 0, 0.5, 0, 0.25, 0, 0.125));
  // Values past full scale clamp instead of wrapping, and halves round away from zero: 0.5 * 32767
  // = 16383.5 becomes 16384, and the last sample scales to 0.5 and becomes 1.
  signal.samples = {2.0, -2.0, 0.5, -0.5, 1.0 / 65534.0};
  EXPECT_THAT(ToPcm(signal), ::testing::ElementsAre(32767, -32768, 16384, -16384, 1));
}

TEST(WaveSynth, ABrokenRecipeIsNamed) {
  const std::string wave = "name = \"w\"\nrate = 48000\nchannels = 1\n";
  const std::string tone = wave + "seconds = 1.0\nkind = \"tone\"\nfrequency = 440.0\n";
  // Cases that need another scale build on wave instead, since TOML refuses a key given twice.
  const std::string sequence =
      wave + "tempo = 120.0\nbars = 1\nroot = 220.0\nscale = [0, 3, 5, 7, 10]\n";
  const std::string music = sequence + "[[instrument]]\nname = \"i\"\nkind = \"tone\"\n";
  struct Case {
    std::string recipe;
    const char* fault;
  } cases[] = {
      {tone + "atack = 0.1\n", "w: unknown key 'atack'"},
      {tone + "shape = \"pulse\"\n", "unknown shape 'pulse' (saw, sine, square, triangle)"},
      {tone + "filter = \"comb\"\n", "unknown filter 'comb'"},
      {tone + "filter = \"lowpass\"\n", "'cutoff' must be a number"},
      {tone + "loop = 1\n", "'loop' must be true or false"},
      {tone + "tail = 0.5\n", "'tail' must be a number from 0 to 0"},
      {tone + "peak = 3.0\n", "'peak' must be a number from -40 to 0"},
      {wave + "seconds = 1.0\nkind = \"fm\"\nfrequency = 440.0\nindex = 1.0\n", "'ratio'"},
      {wave + "seconds = 1.0\nkind = \"noise\"\n", "'seed'"},
      {wave + "seconds = 1.0\nkind = \"tone\"\n", "'frequency'"},
      {wave + "seconds = 1.0\n[[layer]]\nkind = \"tone\"\nfrequency = 4.0\nstart = 2.0\n",
       "w layer 0 (line 5): 'start'"},
      {music, "music needs [[instrument]] and [[track]] tables"},
      {sequence + "seconds = 1.0\n", "music takes its length from its bars"},
      {music + "[[track]]\ninstrument = \"j\"\nbars = [\"0\"]\nsteps = 1\n",
       "track 0 (line 11): no instrument is named 'j'"},
      {music + "[[track]]\ninstrument = \"i\"\nbars = [\"0 -\"]\nsteps = 1\n",
       "bar 0: the bar has 2 steps, not 1"},
      {music + "[[track]]\ninstrument = \"i\"\nbars = []\n", "'bars' must list"},
      {music + "[[track]]\ninstrument = \"i\"\nbars = [\"0\"]\nsteps = 1\nloud = 1\n",
       "unknown key 'loud'"},
      {wave + "tempo = 120.0\nbars = 1\nroot = 220.0\nscale = [0, 5, 3]\n", "rising"},
      {wave + "tempo = 120.0\nbars = 1\nroot = 220.0\nscale = [2, 5]\n", "start at 0"},
      {wave + "tempo = 30.0\nbars = 100\nroot = 220.0\nscale = [0]\n", "longer than 60"},
  };
  for (const Case& c : cases) {
    // A fresh string per case keeps an earlier fault from satisfying a later check.
    std::string error;
    EXPECT_FALSE(Read(c.recipe, &error)) << c.recipe;
    // Matches a part of the message, so a case pins down just the words that identify its fault.
    EXPECT_THAT(error, HasSubstr(c.fault)) << c.recipe;
  }
}

}  // namespace
}  // namespace starvane::pack::synth
