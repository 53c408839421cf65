/*
 * Parses bar patterns into notes and renders a sequence by placing every note's layers on an
 * absolute frame grid. ParseBar works at recipe time, one token per step; RenderSequence later
 * walks tracks, bars, notes, degrees and layers, and adds each into the shared Signal. StepFrame
 * is the single source of timing, for note starts, note ends and the length of the piece, so these
 * agree to the frame.
 */
#include "tools/pack/synth/sequencer.h"

#include <charconv>
#include <cmath>
#include <sstream>

#include <fmt/format.h>

#include "tools/pack/synth/synth_math.h"

namespace starvane::pack::synth {
namespace {

// Splits at '+' and reads each piece as a whole number: "0+2+4" gives 0, 2, 4.
bool ParseChord(const std::string& token, std::vector<int>* degrees) {
  size_t begin = 0;
  // `<=` lets a trailing '+' produce one last empty piece, so "0+" is refused.
  while (begin <= token.size()) {
    size_t end = token.find('+', begin);
    if (end == std::string::npos) {
      end = token.size();
    }
    int degree = 0;
    const char* first = token.data() + begin;
    const char* last = token.data() + end;
    const auto [ptr, ec] = std::from_chars(first, last, degree);
    // from_chars stops at the first character it cannot use; `ptr != last` turns "2x" into a fault
    // instead of a 2.
    if (ec != std::errc() || ptr != last || first == last) {
      return false;
    }
    degrees->push_back(degree);
    begin = end + 1;
  }
  return true;
}

}  // namespace

double NoteFrequency(const Scale& scale, int degree) {
  const int count = static_cast<int>(scale.intervals.size());
  // Division rounding down, where C++ rounds towards zero, so the index below stays within the
  // scale. With 5 degrees {0, 3, 5, 7, 10}, degree -1 gives octave -1 and index 4: 10 - 12 = -2
  // semitones.
  const int octave = degree >= 0 ? degree / count : -((-degree + count - 1) / count);
  const int semitones = scale.intervals[degree - octave * count] + 12 * octave;
  return scale.root * Exp2(semitones / 12.0);
}

// "0 - . 2+4" with 4 steps gives a note at step 0 lasting 2 steps and a two-degree chord at step
// 3.
bool ParseBar(const std::string& text, uint32_t steps, std::vector<Note>* notes,
              std::string* error) {
  std::istringstream in(text);
  std::string token;
  uint32_t step = 0;
  bool holding = false;
  for (; in >> token; ++step) {
    if (token == ".") {
      holding = false;
    } else if (token == "-") {
      // `holding` starts false, so a bar cannot open with '-': notes do not carry over from the
      // bar before.
      if (!holding) {
        *error = fmt::format("step {}: '-' holds no note", step);
        return false;
      }
      ++notes->back().steps;
    } else {
      Note note;
      note.step = step;
      if (!ParseChord(token, &note.degrees)) {
        *error = fmt::format("step {}: '{}' is not a degree, a chord, '-' or '.'", step, token);
        return false;
      }
      notes->push_back(std::move(note));
      holding = true;
    }
  }
  if (step != steps) {
    *error = fmt::format("the bar has {} steps, not {}", step, steps);
    return false;
  }
  return true;
}

// Rounds from the start of the piece, not step by step, so rounding errors do not add up. At tempo
// 120, 4 beats and 16 steps a bar, a step is 0.125 seconds, or 6000 frames at 48000 Hz.
uint32_t StepFrame(const Sequence& sequence, uint32_t stepsPerBar, uint64_t step, uint32_t rate) {
  const double seconds =
      static_cast<double>(step) * 60.0 * sequence.beatsPerBar / (sequence.tempo * stepsPerBar);
  return static_cast<uint32_t>(std::lround(seconds * rate));
}

uint32_t SequenceFrames(const Sequence& sequence, uint32_t rate) {
  return StepFrame(sequence, 1, sequence.bars, rate);
}

void RenderSequence(const Sequence& sequence, Signal* out) {
  for (const Track& track : sequence.tracks) {
    const Instrument& instrument = sequence.instruments[track.instrument];
    for (uint32_t bar = 0; bar < sequence.bars; ++bar) {
      // The remainder repeats a short track; it needs at least one bar, which ReadTrack ensures.
      for (const Note& note : track.bars[bar % track.bars.size()]) {
        const uint64_t first = uint64_t{bar} * track.stepsPerBar + note.step;
        const uint32_t start = StepFrame(sequence, track.stepsPerBar, first, out->rate);
        // Taken as a difference of two grid frames, so a note ends exactly where the next step
        // starts.
        const uint32_t gate =
            StepFrame(sequence, track.stepsPerBar, first + note.steps, out->rate) - start;
        for (const int degree : note.degrees) {
          const double frequency =
              NoteFrequency(sequence.scale, degree) * Exp2(static_cast<double>(track.octave));
          // A copy, because the gain is multiplied into it and the instrument is used again for
          // later notes.
          for (Layer layer : instrument.layers) {
            layer.amplitude *= track.gain;
            const uint32_t offset = static_cast<uint32_t>(std::lround(layer.start * out->rate));
            // A layer with its own 'seconds' ignores the note's length; otherwise it lasts the
            // held steps plus its release.
            const uint32_t length =
                layer.seconds > 0.0
                    ? static_cast<uint32_t>(std::lround(layer.seconds * out->rate))
                    : gate + static_cast<uint32_t>(std::lround(layer.envelope.release * out->rate));
            RenderLayer(layer, frequency, start + offset, length, out);
          }
        }
      }
    }
  }
}

}  // namespace starvane::pack::synth
