// Where the SDL device output plays: the drivers and channel layouts it tries in turn, and
// SDL's dummy driver, which no one hears, where nothing opens. Stand-in drivers show the
// order; SDL's own ALSA driver, on ALSA configurations written for the test, shows a
// default device with no six-channel layout playing stereo, and no device at all.
#include <array>
#include <fstream>
#include <optional>
#include <regex>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/audio/sdl/sdl_device_output.h"
#include "kiln/base/filesystem.h"
#include "output_test_support.h"
#include "tests/support/hang_guard.h"
#include "tests/support/scoped_env.h"

namespace kiln::audio::sdl {
namespace {

using starvane::testing::ScopedEnv;
using testing::AudioLog;
using testing::CountingSource;

// What the output logs as it ends, heard or not.
constexpr const char* kHeardTotals = "^info The audio device ran dry 0 times in this run";
constexpr const char* kNoDeviceTotals =
    "^info This run had no sound device: its sound was mixed and not played$";

// One of SDL's drivers stood in: why it does not start (null: it starts; empty: it gives no
// reason), and the channels its default device opens with when asked for six channels,
// stereo and SDL's default count (0: it does not open, and says so as ALSA does).
struct FakeDriver {
  std::string name;
  const char* fails_to_start;
  std::array<uint8_t, 3> opens;
};

class FakeDrivers {
 public:
  // `drivers` come first, then SDL's two that start only when named.
  explicit FakeDrivers(std::vector<FakeDriver> drivers) : drivers_(std::move(drivers)) {
    drivers_.push_back({"disk", nullptr, {6, 2, 2}});
    drivers_.push_back({"dummy", nullptr, {6, 2, 2}});
  }

  const std::vector<std::string>& started() const { return started_; }
  int devices_left_open() const { return open_; }

  SDLDeviceCalls Calls() {
    SDLDeviceCalls calls;
    calls.drivers = [this] {
      std::vector<std::string> names;
      for (const FakeDriver& driver : drivers_) {
        names.push_back(driver.name);
      }
      return names;
    };
    calls.start = [this](const char* name) { return Start(name); };
    calls.stop = [this] { current_ = nullptr; };
    calls.current_driver = [this] { return current_ != nullptr ? current_->name.c_str() : ""; };
    calls.open = [this](const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                        int) -> SDL_AudioDeviceID {
      const size_t layout = desired.channels == 6 ? 0 : desired.channels == 2 ? 1 : 2;
      if (current_->opens[layout] == 0) {
        SDL_SetError("ALSA: Couldn't open audio device: No such file or directory");
        return 0;
      }
      *obtained = desired;
      obtained->channels = current_->opens[layout];
      ++open_;
      return 2;
    };
    calls.pause = [](SDL_AudioDeviceID, int) {};
    calls.close = [this](SDL_AudioDeviceID) { --open_; };
    return calls;
  }

 private:
  // Null picks as SDL does with SDL_AUDIODRIVER set: the driver it names.
  int Start(const char* name) {
    const std::string wanted = name != nullptr ? name : SDL_GetHint(SDL_HINT_AUDIODRIVER);
    for (const FakeDriver& driver : drivers_) {
      if (driver.name != wanted) {
        continue;
      }
      if (driver.fails_to_start != nullptr) {
        return *driver.fails_to_start != '\0' ? SDL_SetError("%s", driver.fails_to_start) : -1;
      }
      started_.push_back(wanted);
      current_ = &driver;
      return 0;
    }
    return SDL_SetError("Audio target '%s' not available", wanted.c_str());
  }

  std::vector<FakeDriver> drivers_;
  const FakeDriver* current_ = nullptr;
  std::vector<std::string> started_;
  int open_ = 0;
};

// What an opening logs, in order: the layouts and drivers that failed, then the output it
// plays on or that the game runs without sound.
void ExpectLogged(const AudioLog& log, const std::vector<std::string>& patterns) {
  const std::vector<std::string> lines = log.Matching("");
  ASSERT_EQ(lines.size(), patterns.size()) << ::testing::PrintToString(lines);
  for (size_t i = 0; i < lines.size(); ++i) {
    EXPECT_TRUE(std::regex_search(lines[i], std::regex(patterns[i])))
        << lines[i] << "\ndoes not match\n"
        << patterns[i];
  }
}

TEST(SDLDeviceOpeningTest, EachDriverIsAskedForSixChannelsStereoAndItsOwnLayoutInTurn) {
  const FakeDriver no_server{"pulseaudio", "Could not setup connection to PulseAudio", {6, 2, 2}};
  const FakeDriver no_device{"alsa", nullptr, {0, 0, 0}};
  const std::string no_surround =
      "\\(ALSA: Couldn't open audio device: No such file or directory\\)$";
  struct Case {
    const char* what;
    const char* chosen;  // SDL_AUDIODRIVER; null: unset
    std::vector<FakeDriver> drivers;
    std::vector<std::string> started;
    std::vector<std::string> logged;
    bool heard;
  } cases[] = {
      {"no six-channel layout: stereo on the same driver",
       nullptr,
       {no_server, {"alsa", nullptr, {0, 2, 2}}, {"dsp", nullptr, {6, 2, 2}}},
       {"alsa"},
       {"^info SDL driver alsa could not play six channels " + no_surround,
        "^info The sound drivers tried first gave no device \\(pulseaudio: Could not setup "
        "connection to PulseAudio\\)$",
        "^info Audio output: SDL driver alsa, 2 channels at 48000 Hz"},
       true},
      {"four channels: the stereo downmix, which SDL converts",
       nullptr,
       {{"alsa", nullptr, {4, 2, 4}}},
       {"alsa"},
       {"^info SDL driver alsa could not play six channels \\(the mix plays on 2 or 6 channels, "
        "the device has 4\\)$",
        "^info Audio output: SDL driver alsa, 2 channels at 48000 Hz"},
       true},
      {"neither six channels nor stereo: the device's own layout",
       nullptr,
       {{"alsa", nullptr, {0, 0, 6}}},
       {"alsa"},
       {"^info SDL driver alsa could not play six channels " + no_surround,
        "^info SDL driver alsa could not play stereo " + no_surround,
        "^info Audio output: SDL driver alsa, 6 channels at 48000 Hz"},
       true},
      {"no layout the mix plays: the next driver that starts",
       nullptr,
       {{"alsa", nullptr, {0, 0, 1}}, {"sndio", "", {6, 6, 6}}, {"dsp", nullptr, {6, 2, 2}}},
       {"alsa", "dsp"},
       {"^info The sound drivers tried first gave no device \\(alsa: the mix plays on 2 or 6 "
        "channels, the device has 1; sndio: it did not start\\)$",
        "^info Audio output: SDL driver dsp, 6 channels at 48000 Hz"},
       true},
      {"nothing opens: the dummy driver, and why",
       nullptr,
       {no_server, no_device, {"dsp", nullptr, {0, 0, 0}}},
       {"alsa", "dsp", "dummy"},
       {"^warning No sound device could be opened \\(pulseaudio: Could not setup connection to "
        "PulseAudio; ALSA: Couldn't open audio device: No such file or directory; dsp: ALSA: "
        "Couldn't open audio device: No such file or directory\\): the game runs without sound$"},
       false},
      {"no driver starts: each one's reason",
       nullptr,
       {no_server, {"sndio", "", {6, 2, 2}}},
       {"dummy"},
       {"^warning No sound device could be opened \\(pulseaudio: Could not setup connection to "
        "PulseAudio; sndio: it did not start\\): the game runs without sound$"},
       false},
      {"the user's driver alone",
       "alsa",
       {no_device, {"dsp", nullptr, {6, 2, 2}}},
       {"alsa", "dummy"},
       {"^warning No sound device could be opened \\(ALSA: Couldn't open audio device: No such "
        "file or directory\\): the game runs without sound$"},
       false},
      {"the user's driver does not start",
       "jack",
       {{"dsp", nullptr, {6, 2, 2}}},
       {"dummy"},
       {"^warning No sound device could be opened \\(Audio target 'jack' not available\\): the "
        "game runs without sound$"},
       false},
      {"the user asks for no sound",
       "dummy",
       {{"dsp", nullptr, {6, 2, 2}}},
       {"dummy"},
       {"^info The game runs without sound, as SDL_AUDIODRIVER=dummy asks$"},
       false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    ScopedEnv chosen("SDL_AUDIODRIVER", c.chosen);
    AudioLog log;
    FakeDrivers drivers(c.drivers);
    auto output = SDLDeviceOutput::Open({}, drivers.Calls());
    ASSERT_NE(output, nullptr);
    EXPECT_EQ(drivers.started(), c.started);
    ExpectLogged(log, c.logged);
    output->LogRunTotals();
    output.reset();
    EXPECT_EQ(drivers.devices_left_open(), 0);
    EXPECT_EQ(log.Matching(kHeardTotals).size(), c.heard ? 1u : 0u);
    EXPECT_EQ(log.Matching(kNoDeviceTotals).size(), c.heard ? 0u : 1u);
  }
}

// An ALSA configuration of the test's own, in place of the system's.
class AlsaConfiguration {
 public:
  AlsaConfiguration(const std::string& name, const std::string& text)
      : path_(kiln::filesystem::GetExecutableFolder() / name),
        driver_("SDL_AUDIODRIVER", "alsa"),
        config_("ALSA_CONFIG_PATH", path_.c_str()) {
    std::ofstream(path_) << text;
  }

 private:
  const std::filesystem::path path_;
  ScopedEnv driver_;
  ScopedEnv config_;
};

// A default device made by a plug-in defines no surround51, which SDL's ALSA driver opens
// for six channels: ALSA's null plug-in stands in for it, as it needs no sound card.
TEST(SDLDeviceOpeningTest, ALSAsDefaultDeviceWithNoSixChannelLayoutPlaysStereo) {
  AlsaConfiguration alsa("alsa_null_default.conf", "pcm.!default { type null }\n");
  AudioLog log;
  auto output = SDLDeviceOutput::Open({});
  ASSERT_NE(output, nullptr);
  EXPECT_EQ(output->channel_count(), 2u);
  EXPECT_EQ(log.Matching("^info SDL driver alsa could not play six channels \\(ALSA: ").size(), 1u);
  EXPECT_EQ(log.Matching("^info Audio output: SDL driver alsa, 2 channels at 48000 Hz").size(), 1u);
}

// With no device to open, or with SDL's dummy driver asked for, the mix keeps its time on
// the dummy driver and the log says in words that the game runs without sound; nothing
// says the device ran dry, as no one hears it.
TEST(SDLDeviceOpeningTest, WithoutASoundDeviceTheLogSaysTheGameRunsWithoutSound) {
  struct Case {
    const char* what;
    const char* alsa_config;  // null: SDL_AUDIODRIVER=dummy, as in CI
    const char* said;
  } cases[] = {
      {"no ALSA device", "",
       "^warning No sound device could be opened \\(ALSA: Couldn't open audio device: "
       "[^)]+\\): the game runs without sound$"},
      {"the dummy driver asked for", nullptr,
       "^info The game runs without sound, as SDL_AUDIODRIVER=dummy asks$"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    std::optional<AlsaConfiguration> alsa;
    if (c.alsa_config != nullptr) {
      alsa.emplace("alsa_no_device.conf", c.alsa_config);
    }
    AudioLog log;
    auto system = SDLAudioSystem::Create(SDLAudioOptions{});
    CountingSource source;
    system->SetSource(&source);
    ASSERT_TRUE(starvane::testing::WaitUntil([&] { return source.rendered() >= 8192; }));
    system->LogRunTotals();
    system.reset();
    EXPECT_EQ(log.Matching(c.said).size(), 1u);
    EXPECT_EQ(log.Matching(kNoDeviceTotals).size(), 1u);
    EXPECT_TRUE(log.Matching("ran dry|Audio output").empty());
  }
}

}  // namespace
}  // namespace kiln::audio::sdl
