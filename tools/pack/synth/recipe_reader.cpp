/*
 * Turns one TOML table into a WaveRecipe, checking it key by key through a RecipeKeys that holds
 * the first fault. ReadWaveRecipe takes the rate first, because frequency limits and frame counts
 * derive from it, then either a sequence (when 'tempo' is present) or plain layers. Layers of
 * waves and of instruments share ReadLayers and ReadLayerKeys, with flags for what differs. Nested
 * tables get their own RecipeKeys but write to the same error string, so a fault deep in a layer
 * reaches the caller with its full path. Within a sequence, instruments are read before tracks,
 * which look them up by name.
 */
#include "tools/pack/synth/recipe_reader.h"

#include <algorithm>
#include <cmath>
#include <map>

#include <fmt/format.h>

#include "tools/pack/synth/recipe_keys.h"

namespace starvane::pack::synth {
namespace {

constexpr uint32_t kMaxRate = 48000;
constexpr uint32_t kMaxChannels = 6;
// Bounds both a plain wave's 'seconds' and the computed length of a piece of music.
constexpr double kMaxSeconds = 60.0;

std::string Where(const std::string& outer, const char* what, size_t index,
                  const toml::table& table) {
  return fmt::format("{} {} {} (line {})", outer, what, index, table.source().begin.line);
}

// Maps a named option to its enum value, passed as int so one function serves both Waveform and
// FilterType. An absent or empty name leaves `out` alone, so callers set the default beforehand.
// An unknown name fails with the accepted ones listed, in alphabetical order because the map is
// sorted.
bool ReadChoice(RecipeKeys& keys, const char* key, const std::map<std::string, int>& choices,
                int* out) {
  std::string name;
  if (!keys.Text(key, &name) || name.empty()) {
    return keys.ok();
  }
  const auto found = choices.find(name);
  if (found == choices.end()) {
    std::string names;
    for (const auto& [choice, value] : choices) {
      names += (names.empty() ? "" : ", ") + choice;
    }
    return keys.Fail(fmt::format("unknown {} '{}' ({})", key, name, names));
  }
  *out = found->second;
  return true;
}

// `seconds` bounds the envelope and placement keys; `needsFrequency` is false for an
// instrument's layers, which may take the note's pitch; `placed` layers (not a wave's own
// keys) may set where they sit.
bool ReadLayerKeys(RecipeKeys& keys, uint32_t rate, double seconds, bool needsFrequency,
                   bool placed, Layer* layer) {
  std::string kind;
  keys.Text("kind", &kind);
  // A missing 'kind' leaves the string empty and fails here too, which makes the key required. The
  // ok() test comes first so that a type fault is not followed by this one.
  if (keys.ok() && kind != "tone" && kind != "fm" && kind != "noise") {
    return keys.Fail(fmt::format("unknown kind '{}' (tone, fm or noise)", kind));
  }
  layer->noise = kind == "noise";
  // Frequencies and cutoffs stop at half the sample rate, the highest a sampled signal can hold:
  // 24000 Hz at a rate of 48000.
  const double nyquist = rate / 2.0;
  if (kind == "noise") {
    double seed = 0.0;
    keys.Number("seed", 0, 0xFFFFFFFF, &seed, true);
    // The range just checked is that of uint32_t, so the cast cannot overflow; after a fault the
    // seed is still 0.
    layer->seed = static_cast<uint32_t>(seed);
  } else {
    int shape = static_cast<int>(Waveform::kSine);
    if (kind == "tone") {
      ReadChoice(keys, "shape",
                 {{"sine", static_cast<int>(Waveform::kSine)},
                  {"square", static_cast<int>(Waveform::kSquare)},
                  {"saw", static_cast<int>(Waveform::kSaw)},
                  {"triangle", static_cast<int>(Waveform::kTriangle)}},
                 &shape);
    } else {
      shape = static_cast<int>(Waveform::kFm);
      keys.Number("ratio", 0.01, 32.0, &layer->fmRatio, true);
      keys.Number("index", 0.0, 50.0, &layer->fmIndex, true);
      keys.Number("index_end", 0.0, 50.0, &layer->fmIndexEnd);
    }
    layer->waveform = static_cast<Waveform>(shape);
    // When the frequency is optional and absent, the layer keeps its default here and
    // RenderSequence supplies the note's pitch.
    keys.Number("frequency", 1.0, nyquist, &layer->frequency, needsFrequency);
    keys.Number("frequency_end", 1.0, nyquist, &layer->frequencyEnd);
    keys.Number("detune", -100.0, 100.0, &layer->detune);
  }
  keys.Number("amplitude", 0.0, 1.0, &layer->amplitude);
  keys.Number("attack", 0.0, seconds, &layer->envelope.attack);
  keys.Number("decay", 0.0, seconds, &layer->envelope.decay);
  keys.Number("sustain", 0.0, 1.0, &layer->envelope.sustain);
  keys.Number("release", 0.0, seconds, &layer->envelope.release);
  int filter = static_cast<int>(FilterType::kNone);
  ReadChoice(keys, "filter",
             {{"lowpass", static_cast<int>(FilterType::kLowPass)},
              {"highpass", static_cast<int>(FilterType::kHighPass)},
              {"bandpass", static_cast<int>(FilterType::kBandPass)},
              {"one_pole_lowpass", static_cast<int>(FilterType::kOnePoleLowPass)},
              {"one_pole_highpass", static_cast<int>(FilterType::kOnePoleHighPass)}},
             &filter);
  layer->filter = static_cast<FilterType>(filter);
  // The cutoff keys are read just when a filter is set, so a 'cutoff' without a 'filter' stays
  // unread and NoOthers refuses it.
  if (layer->filter != FilterType::kNone) {
    keys.Number("cutoff", 10.0, nyquist, &layer->cutoff, true);
    keys.Number("cutoff_end", 10.0, nyquist, &layer->cutoffEnd);
    keys.Number("q", 0.1, 30.0, &layer->q);
  }
  keys.Number("pan", -1.0, 1.0, &layer->pan);
  // On an unplaced layer 'start' goes unread and is refused, while 'seconds' belongs to the wave
  // and has been read by ReadWaveRecipe.
  if (placed) {
    keys.Number("start", 0.0, seconds, &layer->start);
    keys.Number("seconds", 0.0, seconds, &layer->seconds);
  }
  // One check covers the reads above, since a fault is kept and makes later reads fail.
  return keys.ok();
}

// The layers of a wave or an instrument: its [[layer]] tables, or its own keys as one layer
// (a wave's own 'seconds' is its length, so that layer cannot be placed).
bool ReadLayers(RecipeKeys& keys, uint32_t rate, double seconds, bool instrument,
                std::vector<Layer>* layers) {
  const bool needsFrequency = !instrument;
  const toml::array* tables = keys.Tables("layer");
  // Tables gives null for a faulty key as well as an absent one; testing ok() first means null
  // below can just mean "no layer tables".
  if (!keys.ok()) {
    return false;
  }
  if (tables == nullptr) {
    layers->emplace_back();
    // The layer's keys sit in the owner's table here, so the owner's later NoOthers call checks
    // them. `instrument` doubles as `placed`: an instrument has no length of its own for 'seconds'
    // to clash with.
    return ReadLayerKeys(keys, rate, seconds, needsFrequency, instrument, &layers->back());
  }
  for (size_t i = 0; i < tables->size(); ++i) {
    // The dereference relies on Tables having accepted nothing but an array of tables.
    const toml::table& t = *tables->get(i)->as_table();
    RecipeKeys layerKeys(t, Where(keys.where(), "layer", i, t), keys.error());
    layers->emplace_back();
    // Each [[layer]] table has its own record of keys read, so it needs its own NoOthers call.
    if (!ReadLayerKeys(layerKeys, rate, seconds, needsFrequency, true, &layers->back()) ||
        !layerKeys.NoOthers()) {
      return false;
    }
  }
  return true;
}

// Instruments ring on for at most this long after their note.
constexpr double kMaxNoteSeconds = 10.0;

// Reads the root and the degrees' semitones. NoteFrequency divides by the number of degrees and
// indexes the list, so an empty scale must not get through.
bool ReadScale(RecipeKeys& keys, Scale* scale) {
  keys.Number("root", 20.0, 2000.0, &scale->root, true);
  const toml::array* steps = keys.Array("scale");
  if (!keys.ok()) {
    return false;
  }
  if (steps == nullptr) {
    return keys.Fail("'scale' must list the semitones of the scale's degrees");
  }
  // Drops the default scale that Scale starts with, or the recipe's degrees would be appended to
  // it.
  scale->intervals.clear();
  for (const toml::node& step : *steps) {
    const std::optional<int64_t> semitone = step.value<int64_t>();
    // is_integer is tested before `semitone` is dereferenced, as the optional is empty for a
    // string, say. Strict rising also refuses duplicates: 0, 3, 3 fails at the third entry. 12 is
    // out of range because it is degree 0 an octave up.
    if (!step.is_integer() || *semitone < 0 || *semitone > 11 ||
        (!scale->intervals.empty() && *semitone <= scale->intervals.back())) {
      return keys.Fail("'scale' must be rising whole semitones from 0 to 11");
    }
    scale->intervals.push_back(static_cast<int>(*semitone));
  }
  if (scale->intervals.empty() || scale->intervals[0] != 0) {
    return keys.Fail("'scale' must start at 0");
  }
  return true;
}

// Fills one track; `instruments` must already be complete, since the name is resolved to an index
// here. If two instruments share a name, the first is used.
bool ReadTrack(RecipeKeys& keys, const std::vector<Instrument>& instruments, Track* track) {
  std::string name;
  keys.Text("instrument", &name);
  double octave = 0.0;
  double steps = 16.0;
  keys.Number("octave", -4.0, 4.0, &octave);
  keys.Number("gain", 0.0, 1.0, &track->gain);
  keys.Number("steps", 1.0, 64.0, &steps);
  const toml::array* bars = keys.Array("bars");
  if (!keys.ok()) {
    return false;
  }
  // Number reads doubles, so whole values are checked before the casts: 'steps' of 16.5 is
  // refused, not cut to 16.
  if (octave != std::floor(octave) || steps != std::floor(steps)) {
    return keys.Fail("'octave' and 'steps' must be whole numbers");
  }
  track->octave = static_cast<int>(octave);
  track->stepsPerBar = static_cast<uint32_t>(steps);
  const auto found = std::find_if(instruments.begin(), instruments.end(),
                                  [&](const Instrument& i) { return i.name == name; });
  if (found == instruments.end()) {
    return keys.Fail(fmt::format("no instrument is named '{}'", name));
  }
  track->instrument = static_cast<uint32_t>(found - instruments.begin());
  if (bars == nullptr || bars->empty()) {
    return keys.Fail("'bars' must list the track's bar patterns");
  }
  for (size_t i = 0; i < bars->size(); ++i) {
    const std::optional<std::string> text = bars->get(i)->value<std::string>();
    std::string fault;
    track->bars.emplace_back();
    if (!text) {
      return keys.Fail(fmt::format("bar {} must be a pattern string", i));
    }
    // stepsPerBar has to be set before this loop, because each pattern must have exactly that many
    // tokens.
    if (!ParseBar(*text, track->stepsPerBar, &track->bars.back(), &fault)) {
      return keys.Fail(fmt::format("bar {}: {}", i, fault));
    }
  }
  return keys.NoOthers();
}

// Reads the music keys from the wave's own table. It leaves NoOthers to ReadWaveRecipe, which
// still has 'peak', 'loop' and the echo keys to read from that table.
bool ReadSequence(RecipeKeys& keys, uint32_t rate, Sequence* sequence) {
  double beats = 4.0;
  double bars = 1.0;
  keys.Number("tempo", 20.0, 300.0, &sequence->tempo, true);
  keys.Number("beats_per_bar", 1.0, 16.0, &beats);
  keys.Number("bars", 1.0, 256.0, &bars, true);
  if (!ReadScale(keys, &sequence->scale)) {
    return false;
  }
  if (beats != std::floor(beats) || bars != std::floor(bars)) {
    return keys.Fail("'beats_per_bar' and 'bars' must be whole numbers");
  }
  sequence->beatsPerBar = static_cast<uint32_t>(beats);
  sequence->bars = static_cast<uint32_t>(bars);
  // At tempo 120 with 4 beats a bar, 30 bars last 60 seconds and pass; 31 last 62 and fail. The
  // key ranges allow at most 256 * 16 * 60 / 20 = 12288 seconds, which at 48000 Hz is about 590
  // million frames and still fits uint32_t.
  if (SequenceFrames(*sequence, rate) > kMaxSeconds * rate) {
    return keys.Fail(fmt::format("the music is longer than {} seconds", kMaxSeconds));
  }
  const toml::array* instruments = keys.Tables("instrument");
  const toml::array* tracks = keys.Tables("track");
  if (!keys.ok()) {
    return false;
  }
  if (instruments == nullptr || tracks == nullptr) {
    return keys.Fail("music needs [[instrument]] and [[track]] tables");
  }
  for (size_t i = 0; i < instruments->size(); ++i) {
    const toml::table& t = *instruments->get(i)->as_table();
    RecipeKeys instrumentKeys(t, Where(keys.where(), "instrument", i, t), keys.error());
    Instrument instrument;
    instrumentKeys.Text("name", &instrument.name);
    // Envelope times and layer placement in an instrument are bounded by kMaxNoteSeconds, not by
    // the length of the piece.
    if (!ReadLayers(instrumentKeys, rate, kMaxNoteSeconds, true, &instrument.layers) ||
        !instrumentKeys.NoOthers()) {
      return false;
    }
    sequence->instruments.push_back(std::move(instrument));
  }
  for (size_t i = 0; i < tracks->size(); ++i) {
    const toml::table& t = *tracks->get(i)->as_table();
    RecipeKeys trackKeys(t, Where(keys.where(), "track", i, t), keys.error());
    sequence->tracks.emplace_back();
    if (!ReadTrack(trackKeys, sequence->instruments, &sequence->tracks.back())) {
      return false;
    }
  }
  return true;
}

}  // namespace

// Faults are recorded in `keys` and reading goes on until a point that must not run on bad values;
// there it returns nullopt and `error` holds the first fault.
std::optional<WaveRecipe> ReadWaveRecipe(const toml::table& table, const std::string& where,
                                         std::string* error) {
  RecipeKeys keys(table, where, error);
  WaveRecipe w;
  keys.Text("name", &w.name);
  if (keys.ok() && w.name.empty()) {
    keys.Fail("'name' must name the wave");
  }
  double rate = 0.0;
  double channels = 0.0;
  keys.Number("rate", 1000, kMaxRate, &rate, true);
  keys.Number("channels", 1, kMaxChannels, &channels, true);
  if (keys.ok() && (rate != std::floor(rate) || channels != std::floor(channels))) {
    keys.Fail("'rate' and 'channels' must be whole numbers");
  }
  w.rate = static_cast<uint32_t>(rate);
  w.channels = static_cast<uint32_t>(channels);
  const bool music = keys.Has("tempo");
  if (music) {
    w.sequence.emplace();
    // Named here so the fault explains itself; otherwise NoOthers would refuse 'seconds' as a key
    // nothing read.
    if (keys.Has("seconds")) {
      keys.Fail("music takes its length from its bars, not 'seconds'");
    }
    // Past this test the rate is at least 1000, so the frame counts and the division below are
    // meaningful.
    if (!keys.ok() || !ReadSequence(keys, w.rate, &*w.sequence)) {
      return std::nullopt;
    }
    // Set from the rounded frame count before the reads below, which use it as the upper limit for
    // 'tail' and 'echo_delay'.
    w.seconds = static_cast<double>(WaveFrames(w)) / w.rate;
  } else {
    keys.Number("seconds", 0.001, kMaxSeconds, &w.seconds, true);
  }
  double peak = 0.0;
  keys.Number("peak", -40.0, 0.0, &peak);
  // A peak of 0 dBFS is a real request, so presence decides and not the value; without the key the
  // optional stays empty and SynthesiseWave skips normalising.
  if (keys.Has("peak")) {
    w.peak = peak;
  }
  keys.Flag("loop", &w.loop);
  // 'loop' must be read first: without it the upper limit is 0 and a positive tail is refused.
  // With it the tail may be as long as the loop.
  keys.Number("tail", 0.0, w.loop ? w.seconds : 0.0, &w.tail);
  keys.Number("echo_delay", 0.0, w.seconds, &w.echoDelay);
  keys.Number("echo_feedback", 0.0, 0.9, &w.echoFeedback);
  // A layer's times may reach into the tail, which is rendered as well. ReadLayers tests keys.ok()
  // early, so earlier faults of a plain wave end here.
  if (!music && !ReadLayers(keys, w.rate, w.seconds + w.tail, false, &w.layers)) {
    return std::nullopt;
  }
  // Has to follow the last read, or keys still to be read would be refused.
  if (!keys.NoOthers()) {
    return std::nullopt;
  }
  return w;
}

}  // namespace starvane::pack::synth
