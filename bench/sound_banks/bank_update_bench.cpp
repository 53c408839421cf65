// One frame's bank update in a busy scene: 10 one-shots and 8 loops playing on the real audio
// library, each player steered by filter and spring nodes, 50 nodes on the update list and
// a bank's worth of idle cues. Target: well under 50 us a frame.
#include <filesystem>
#include <fstream>
#include <string>

#include <benchmark/benchmark.h>
#include <fmt/format.h>

#include "sound/banks/cue.h"
#include "sound/banks/sound_bank.h"
#include "tests/sound_banks/manual_sound_engine.h"
#include "tests/sound_banks/playback_game_data.h"
#include "tools/pack/pack_step.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound {
namespace {

// These counts drive both the generated bank text and the check before timing, which expects 10 +
// 8 = 18 voices, so a change here reaches both.
constexpr int kOneShots = 10;
constexpr int kLoops = 8;
// With three nodes per loop, two per one-shot and the three submixes, the text declares 3 + 8 * 3
// + 10 * 2 + 3 = 50 nodes besides its variables and constants.
constexpr int kTimers = 3;
// Must stay at least 2, because the timers name idle_0 and the one-shots name idle_1.
constexpr int kIdleCues = 40;

// Loops take wave 0 of the playback tests' wave bank and one-shots wave 1. Nothing renders
// while the benchmark runs, so every sound started stays playing.
std::string BusyBankSource() {
  std::string text = fmt::format(R"(bank busy
float_variable effects_volume start=1
float_variable music_volume start=0.8
float_variable thrust start=0.5
constant cutoff value=4
constant stiffness value=0.2
constant divisor value=1
constant damping value=0.5
constant one value=1
constant never value=1e9
)");
  // The threshold of 1e9 is far above the rate of 1, which keeps the clocks counting instead of
  // firing their cue.
  for (int i = 0; i < kTimers; ++i) {
    text += fmt::format("timer clock_{} rate=one threshold=never cue=idle_0\n", i);
  }
  // Each loop gets its own filter for volume and spring for pitch, so no two players share a
  // steering node; {0} is the loop's index and {1} the wave bank.
  for (int i = 0; i < kLoops; ++i) {
    text += fmt::format(
        "low_pass loop_level_{0} input=music_volume cutoff=cutoff\n"
        "spring loop_pitch_{0} target=thrust stiffness=stiffness divisor=divisor damping=damping\n"
        "single_wave_player loop_{0} wave_bank={1} wave_entry=0 channels=1 "
        "volume=loop_level_{0} pitch=loop_pitch_{0}\n"
        "  output node=music\n",
        i, test::kPlaybackWaveBank);
  }
  // A one-shot is steered by a filter on its volume alone, so it adds two nodes where a loop adds
  // three.
  for (int i = 0; i < kOneShots; ++i) {
    text += fmt::format(
        "low_pass shot_level_{0} input=effects_volume cutoff=cutoff\n"
        "multi_wave_player shot_{0} voices=1 wave_bank={1} wave_entry=1 channels=1 "
        "volume=shot_level_{0} end_cue=idle_1\n"
        "  output node=effects\n",
        i, test::kPlaybackWaveBank);
  }
  text += R"(plain_submix effects
  output node=room
plain_submix music
  output node=room
panned_submix room
  pan_item channel=0 azimuth=0 gain=1
cue start steps=0 stack=0
)";
  // The start cue triggers every clock, loop and one-shot at step 0, so one cue brings up the
  // whole scene. The names must match those generated above.
  for (int i = 0; i < kTimers; ++i) {
    text += fmt::format("  TriggerNode clock_{} 0\n", i);
  }
  for (int i = 0; i < kLoops; ++i) {
    text += fmt::format("  TriggerNode loop_{} 0\n", i);
  }
  for (int i = 0; i < kOneShots; ++i) {
    text += fmt::format("  TriggerNode shot_{} 0\n", i);
  }
  text += "  End\n";
  // Idle cues hold nothing but their end marker; they add to the bank's cue count, 41 with the
  // start cue.
  for (int i = 0; i < kIdleCues; ++i) {
    text += fmt::format("cue idle_{} steps=0 stack=0\n  End\n", i);
  }
  return text;
}

// The bank file and the folder holding the wave bank it names; empty with `error` set.
std::filesystem::path BuildBusyBank(const std::filesystem::path& folder, std::string* error) {
  std::filesystem::create_directories(folder);
  const std::filesystem::path waves =
      std::filesystem::path(STARVANE_SOURCE_DIR) / "tests/sound_banks/reference/playback";
  // The wave bank is packed into the folder that also receives the compiled bank and is later
  // handed to the engine.
  if (!pack::PackWaveBanks({waves, folder}, error)) {
    return {};
  }
  const std::filesystem::path source = folder / "busy.bank";
  // The temporary stream closes at the end of this statement, so the text is fully written before
  // the compiler opens the file.
  std::ofstream(source, std::ios::binary) << BusyBankSource();
  pack::SoundBankTitle title;
  const std::filesystem::path bank = folder / "busy.sbk";
  // The title is read first because compiling needs it; if reading fails, the compile step is
  // skipped and the error from reading is kept.
  if (!pack::ReadSoundBankTitle(std::filesystem::path(STARVANE_DATA_DIR) / "title", &title,
                                error) ||
      !pack::CompileBankFile(source, bank, title, error)) {
    return {};
  }
  return bank;
}

// Builds the bank, loads it, starts every sound through one cue and checks the scene before
// timing. Each failed step reports its error and returns before the timed loop, so no figure comes
// from a half-built scene.
void BM_BusySceneBankUpdate(benchmark::State& state) {
  const std::filesystem::path folder = STARVANE_BENCH_OUTPUT_DIR;
  std::string error;
  const std::filesystem::path file = BuildBusyBank(folder, &error);
  if (file.empty()) {
    state.SkipWithError(error.c_str());
    return;
  }
  test::ManualSoundEngine engine(std::filesystem::path(STARVANE_GAMEDATA_DIR) / "default.xex",
                                 folder, 6, "");
  SoundBank* bank = engine.LoadBank(file);
  if (bank == nullptr) {
    state.SkipWithError("the busy bank does not parse");
    return;
  }
  TriggerCue(*bank->cues[static_cast<uint32_t>(FindCue(*bank, "start"))]);
  // These frames run outside the timed loop, so the cost of starting the sounds stays out of the
  // figure.
  engine.UpdateFrame(*bank);
  engine.UpdateFrame(*bank);
  // A sound that failed to start would make the update look cheaper than it is, so any count other
  // than 18 ends the run.
  if (bank->voiceCount != kOneShots + kLoops) {
    state.SkipWithError(
        fmt::format("{} sounds play, not {}", bank->voiceCount, kOneShots + kLoops).c_str());
    return;
  }
  // Only the bank's own update is timed, not the whole UpdateFrame used above.
  for (auto _ : state) {
    engine.UpdateBank(*bank);
  }
  // Read after the loop, so the counters show the load as the last timed update left it.
  state.counters["playing"] = static_cast<double>(bank->voiceCount);
  state.counters["update_list"] = static_cast<double>(bank->updateList.count);
  state.counters["cues"] = static_cast<double>(bank->cues.count);
}
BENCHMARK(BM_BusySceneBankUpdate)->Unit(benchmark::kMicrosecond);

}  // namespace
}  // namespace starvane::sound
