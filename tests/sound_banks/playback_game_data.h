// A copy of the packed game data folder for the playback tests: the test wave bank added
// and its primary bank replaced by the playback bank (reference/playback), compiled by the
// pack tool.
#pragma once

#include <cstdint>
#include <filesystem>
#include <string>
#include <string_view>

namespace starvane::sound::test {

// The wave bank the playback bank names, and the bank's cue and node names the tests use.
inline constexpr std::string_view kPlaybackWaveBank = "PlaybackTones";
inline constexpr char kQuietCue[] = "quiet";
inline constexpr char kStartupCue[] = "startup";
inline constexpr char kShotsEnded[] = "shots_ended";
// The tones, and the one-shot's start (its timer's one second) and length in video frames.
inline constexpr double kLoopHz = 440.0;
inline constexpr double kShotHz = 660.0;
inline constexpr uint32_t kShotStartFrame = 60;
inline constexpr uint32_t kShotFrames = 30;

// Builds the folder `name` under the test output folder and answers its path; on a fault
// the test fails and the answer is empty. `wave_bank` replaces the wave bank the playback
// bank names.
std::filesystem::path MakePlaybackGameData(const std::string& name,
                                           std::string_view wave_bank = kPlaybackWaveBank);

}  // namespace starvane::sound::test
