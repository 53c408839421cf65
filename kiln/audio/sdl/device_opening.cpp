#include "kiln/audio/sdl/device_opening.h"

#include <array>
#include <functional>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include <fmt/format.h>
#include <fmt/ranges.h>

#include "kiln/audio/audio_system.h"
#include "kiln/audio/sdl/server_buffer.h"
#include "kiln/base/string_util.h"
#include "kiln/logging/logging.h"

namespace kiln::audio::sdl {
namespace {

constexpr const char* kDummyDriver = "dummy";

bool UserChoseDriver() {
  const char* chosen = SDL_GetHint(SDL_HINT_AUDIODRIVER);
  return chosen != nullptr && *chosen != '\0';
}

// SDL starts these two only when they are named, and neither plays to anyone: disk writes
// a file, dummy plays nothing.
bool NamedOnly(std::string_view driver) {
  return driver == "disk" || driver == kDummyDriver;
}

struct Layout {
  uint8_t channels;  // 0: SDL's default count
  int allowed_changes;
  const char* name;
};

// Each lets the device keep a period of its own, which the feed follows.
constexpr Layout kLayouts[] = {
    {kMasterChannelCount, SDL_AUDIO_ALLOW_SAMPLES_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE,
     "six channels"},
    {2, SDL_AUDIO_ALLOW_SAMPLES_CHANGE, "stereo"},
    {0, SDL_AUDIO_ALLOW_SAMPLES_CHANGE | SDL_AUDIO_ALLOW_CHANNELS_CHANGE,
     "the device's own layout"},
};

uint32_t Category() {
  return KILN_LOG_CATEGORY("audio");
}

// SDL's reason, with the driver's name in front unless it has it already ("ALSA: ...").
std::string Reason(std::string_view driver, std::string_view why) {
  if (why.size() >= driver.size() &&
      string::ascii_equal_case(why.substr(0, driver.size()), driver)) {
    return std::string(why);
  }
  return fmt::format("{}: {}", driver, why);
}

// Starts SDL's audio on `driver` (null: the one SDL picks); where it does not start, adds
// why to `reasons`. SDL's error text is cleared first, as it may hold leftovers from calls
// that did not fail, and a driver need not say why it did not start.
bool StartDriver(const SDLDeviceCalls& calls, const char* driver,
                 std::vector<std::string>* reasons) {
  SDL_ClearError();
  if (calls.start(driver) == 0) {
    return true;
  }
  const std::string why = *SDL_GetError() != '\0' ? SDL_GetError() : "it did not start";
  reasons->push_back(driver != nullptr ? Reason(driver, why) : why);
  return false;
}

// A layout that gave no device the mix plays, and why.
struct Failure {
  const char* layout;
  std::string why;
};

// On the driver SDL's audio runs on, the first of `layouts` that opens with 2 or 6
// channels, the ones the mix is converted to; none where none does. Each layout that fails
// goes to `failures`, in turn.
SDL_AudioDeviceID OpenOnDriver(const SDLDeviceCalls& calls, SDL_AudioSpec desired,
                               std::span<const Layout> layouts, SDL_AudioSpec* obtained,
                               std::vector<Failure>* failures) {
  for (const Layout& layout : layouts) {
    desired.channels = layout.channels;
    const SDL_AudioDeviceID device = calls.open(desired, obtained, layout.allowed_changes);
    if (device == 0) {
      failures->push_back({layout.name, SDL_GetError()});
      continue;
    }
    if (obtained->channels == kMasterChannelCount || obtained->channels == 2) {
      return device;
    }
    calls.close(device);
    failures->push_back(
        {layout.name,
         fmt::format("the mix plays on 2 or 6 channels, the device has {}", obtained->channels)});
  }
  return 0;
}

// On the driver SDL's audio has just started on, a device a player hears, with the layouts
// that failed before it logged; where none opens, adds why to `reasons` and stops SDL's
// audio.
OpenedDevice OpenHeard(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                       std::span<const Layout> layouts, uint32_t lead_milliseconds,
                       std::vector<std::string>* reasons) {
  const std::string driver = calls.current_driver();
  RequestServerBuffer(driver, lead_milliseconds);
  OpenedDevice opened{.heard = true};
  std::vector<Failure> failures;
  opened.id = OpenOnDriver(calls, desired, layouts, &opened.spec, &failures);
  if (opened.id == 0) {
    reasons->push_back(Reason(driver, failures.back().why));
    calls.stop();
    return opened;
  }
  for (const Failure& failure : failures) {
    KILN_LOG_INFO(Category(), "SDL driver {} could not play {} ({})", driver, failure.layout,
                  failure.why);
  }
  return opened;
}

// SDL's dummy driver, started, keeps the mixer's time.
OpenedDevice OpenDummy(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                       std::span<const Layout> layouts) {
  OpenedDevice opened;
  std::vector<Failure> failures;
  opened.id = OpenOnDriver(calls, desired, layouts, &opened.spec, &failures);
  if (opened.id == 0) {
    KILN_LOG_ERROR(Category(),
                   "SDL's dummy driver did not open a device ({}): the sound is not mixed",
                   failures.back().why);
    calls.stop();
  }
  return opened;
}

// The driver the user chose alone, else SDL's drivers in turn, each one that starts, until
// `open` gives a device on it; why each did not goes to `reasons`. What `open` gives on the
// user's driver is returned as it is.
OpenedDevice FindDevice(const SDLDeviceCalls& calls, std::vector<std::string>* reasons,
                        const std::function<OpenedDevice()>& open) {
  if (UserChoseDriver()) {
    return StartDriver(calls, nullptr, reasons) ? open() : OpenedDevice{};
  }
  for (const std::string& driver : calls.drivers()) {
    if (NamedOnly(driver) || !StartDriver(calls, driver.c_str(), reasons)) {
      continue;
    }
    if (OpenedDevice opened = open(); opened.id != 0) {
      return opened;
    }
  }
  return {};
}

bool OnDummyDriver(const SDLDeviceCalls& calls) {
  return std::string_view(calls.current_driver()) == kDummyDriver;
}

// The layout and period `desired` has, which SDL converts to the device's own.
std::array<Layout, 1> AsItIs(const SDL_AudioSpec& desired) {
  return {{{desired.channels, 0, "the mix's layout"}}};
}

// The first device's order of layouts, each with the period `desired` has: its channels
// (which SDL converts to the device's own), stereo where they are not, the device's own.
std::vector<Layout> AgainInTurn(const SDL_AudioSpec& desired) {
  std::vector<Layout> layouts{
      {desired.channels, 0, desired.channels == 2 ? "stereo" : "six channels"}};
  if (desired.channels != 2) {
    layouts.push_back({2, 0, "stereo"});
  }
  layouts.push_back({0, SDL_AUDIO_ALLOW_CHANNELS_CHANGE, "the device's own layout"});
  return layouts;
}

}  // namespace

OpenedDevice OpenSoundDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                             uint32_t lead_milliseconds, std::vector<std::string>* reasons) {
  bool dummy_chosen = false;
  OpenedDevice opened = FindDevice(calls, reasons, [&] {
    if (OnDummyDriver(calls)) {
      dummy_chosen = true;
      KILN_LOG_INFO(Category(), "The game runs without sound, as SDL_AUDIODRIVER={} asks",
                    SDL_GetHint(SDL_HINT_AUDIODRIVER));
      return OpenDummy(calls, desired, kLayouts);
    }
    return OpenHeard(calls, desired, kLayouts, lead_milliseconds, reasons);
  });
  if (dummy_chosen) {
    opened.silence_asked = true;
    return opened;
  }
  if (opened.id != 0) {
    if (!reasons->empty()) {
      KILN_LOG_INFO(Category(), "The sound drivers tried first gave no device ({})",
                    fmt::join(*reasons, "; "));
    }
    return opened;
  }
  if (reasons->empty()) {
    reasons->emplace_back("SDL has no sound driver to try");
  }
  return opened;
}

OpenedDevice ReopenSoundDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                               uint32_t lead_milliseconds, std::vector<std::string>* reasons) {
  const std::vector<Layout> layouts = AgainInTurn(desired);
  return FindDevice(calls, reasons,
                    [&] { return OpenHeard(calls, desired, layouts, lead_milliseconds, reasons); });
}

OpenedDevice OpenDummyDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired) {
  if (calls.start(kDummyDriver) != 0) {
    KILN_LOG_ERROR(Category(), "SDL's dummy driver did not start ({}): the sound is not mixed",
                   SDL_GetError());
    return {};
  }
  return OpenDummy(calls, desired, AsItIs(desired));
}

}  // namespace kiln::audio::sdl
