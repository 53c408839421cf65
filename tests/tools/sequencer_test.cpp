// The sequencer: notes on the scale, bar patterns, and when a note starts and stops.
#include <cmath>

#include <gmock/gmock.h>

#include "tools/pack/synth/sequencer.h"

namespace starvane::pack::synth {
namespace {

using ::testing::HasSubstr;

// Five degrees make an octave, so degree 7 is degree 2 doubled: 293.665 * 2 = 587.330. Negative
// degrees must round down to the octave below, not towards zero: -1 is degree 4 halved, 391.995 /
// 2 = 195.998, and -6 is degree 4 two octaves down, 97.999.
TEST(Sequencer, DegreesClimbTheMinorPentatonicByOctaves) {
  const Scale scale;  // A minor pentatonic from 220 Hz
  struct Case {
    int degree;
    double hz;
  } cases[] = {{0, 220.0},   {1, 261.626},  {2, 293.665}, {3, 329.628}, {4, 391.995}, {5, 440.0},
               {7, 587.330}, {-1, 195.998}, {-5, 110.0},  {-6, 97.999}, {-10, 55.0},  {10, 880.0}};
  for (const Case& c : cases) {
    EXPECT_NEAR(NoteFrequency(scale, c.degree), c.hz, 1e-3) << c.degree;
  }
}

TEST(Sequencer, ReadsBarsOfDegreesChordsHoldsAndRests) {
  std::vector<Note> notes;
  std::string error;
  // Each token fills one step. A lone "-" lengthens the note before it, while "-3" is a degree
  // below the root, and "+" joins degrees into a chord. So the chord at step 4, held over steps 5
  // and 6, counts three steps.
  ASSERT_TRUE(ParseBar("0 - 2 . -3+0+2 - - .", 8, &notes, &error)) << error;
  ASSERT_EQ(notes.size(), 3u);
  EXPECT_EQ(notes[0].step, 0u);
  EXPECT_EQ(notes[0].steps, 2u);
  EXPECT_EQ(notes[1].step, 2u);
  EXPECT_EQ(notes[1].steps, 1u);
  EXPECT_EQ(notes[2].step, 4u);
  EXPECT_EQ(notes[2].steps, 3u);
  EXPECT_THAT(notes[2].degrees, ::testing::ElementsAre(-3, 0, 2));

  // A hold needs a note directly before it: after a rest, or at the start of the bar, there is
  // nothing to lengthen.
  struct Case {
    const char* bar;
    const char* fault;
  } cases[] = {
      {"- 0 . .", "step 0: '-' holds no note"},   {"0 . - .", "step 2: '-' holds no note"},
      {"0 x . .", "step 1: 'x' is not a degree"}, {"0 1+ . .", "'1+' is not a degree"},
      {"0 . .", "the bar has 3 steps, not 4"},    {"0 . . . 1", "the bar has 5 steps, not 4"},
  };
  for (const Case& c : cases) {
    std::vector<Note> ignored;
    EXPECT_FALSE(ParseBar(c.bar, 4, &ignored, &error)) << c.bar;
    EXPECT_THAT(error, HasSubstr(c.fault)) << c.bar;
  }
}

TEST(Sequencer, StepsFallOnTheirFramesAtTheTempo) {
  Sequence sequence;
  sequence.tempo = 128.0;
  sequence.bars = 16;
  // A sixteenth at 128 is 5625 frames at 48 kHz; a bar of four beats 90000.
  EXPECT_EQ(StepFrame(sequence, 16, 1, 48000), 5625u);
  EXPECT_EQ(StepFrame(sequence, 16, 16, 48000), 90000u);
  // The second argument divides the bar, so a third of 90000 frames is 30000.
  EXPECT_EQ(StepFrame(sequence, 3, 1, 48000), 30000u);
  EXPECT_EQ(SequenceFrames(sequence, 48000), 16u * 90000u);
  sequence.tempo = 96.0;
  sequence.bars = 6;
  // At 96 beats a minute a beat is 30000 frames and a bar 120000, so six bars make 720000 frames,
  // or 15 seconds.
  EXPECT_EQ(SequenceFrames(sequence, 48000), 15u * 48000u);
}

TEST(Sequencer, ANoteSoundsFromItsStepUntilItsRelease) {
  Sequence sequence;
  sequence.tempo = 120.0;  // a sixteenth is 6000 frames
  sequence.bars = 2;
  Layer layer;
  layer.envelope.release = 0.1;  // 4800 frames
  sequence.instruments.push_back({"tone", {layer}});
  Track track;
  std::string error;
  // The bar must exist before ParseBar is given its address, and it must be filled before the
  // track is copied into the sequence below.
  track.bars.emplace_back();
  // A note held over steps 2 and 3, in both bars (the one bar repeats).
  ASSERT_TRUE(ParseBar(". . 5 - . . . . . . . . . . . .", 16, &track.bars[0], &error));
  sequence.tracks.push_back(track);
  Signal signal(1, 48000, SequenceFrames(sequence, 48000));
  RenderSequence(sequence, &signal);

  auto loudest = [&](uint32_t from, uint32_t to) {
    double peak = 0.0;
    for (uint32_t n = from; n < to; ++n) {
      peak = std::max(peak, std::fabs(signal.At(n, 0)));
    }
    return peak;
  };
  // The first frame of each bar: 16 steps of 6000 frames are 96000. The note runs from 12000 to
  // 24000 within the bar, and its release ends at 28800.
  for (uint32_t bar : {0u, 96000u}) {
    EXPECT_EQ(loudest(bar, bar + 12000), 0.0) << "silent before step 2";
    // A cycle of 440 Hz is about 109 frames, so 100 frames are enough to meet a peak. A slow
    // attack would keep it below 0.9.
    EXPECT_GT(loudest(bar + 12000, bar + 12100), 0.9) << "440 Hz at full level at once";
    EXPECT_GT(loudest(bar + 23900, bar + 24000), 0.9) << "held through step 3";
    // This window lies 42% to 50% of the way through the release, where the note must have neither
    // stopped dead nor faded too far.
    EXPECT_GT(loudest(bar + 24000 + 2000, bar + 24000 + 2400), 0.4) << "then released";
    EXPECT_EQ(loudest(bar + 24000 + 4800, bar + 96000), 0.0) << "silent after the release";
  }
}

}  // namespace
}  // namespace starvane::pack::synth
