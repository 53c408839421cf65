// Finds the device the output plays on. Where the user chose no driver (SDL_AUDIODRIVER),
// SDL's drivers are tried in SDL's order, each one that starts until a device opens; a
// driver the user chose is tried alone. On each, the default device is asked for six
// channels (the master mix as it is), then stereo (the downmix, which SDL converts to the
// device's own layout), then SDL's default channel count in whatever layout the device has;
// a device is kept where it plays 2 or 6 channels. Where nothing opens, each driver's
// reason is given, those that did not start included. Once the mix plays, a device is found
// the same way, in the same order of layouts, the mix's channels first, each asked for the
// period the mix plays in; the mix is converted to the channels it gets (output_feed.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <SDL.h>

#include "kiln/audio/sdl/sdl_device_calls.h"

namespace kiln::audio::sdl {

struct OpenedDevice {
  SDL_AudioDeviceID id = 0;  // 0: none opened
  SDL_AudioSpec spec{};      // what it plays
  bool heard = false;        // false on SDL's dummy driver, which plays to no one
  bool silence_asked = false;  // SDL_AUDIODRIVER=dummy: no other device is wanted
};

// The run's first device. `desired` holds the rate, format, period and callback; the
// channels are chosen here. A sound server is asked to buffer `lead_milliseconds`
// (server_buffer.h). Where SDL_AUDIODRIVER asks for SDL's dummy driver, a device on it, and
// the log says so. Where none opens, `reasons` says why and SDL's audio is stopped; SDL's
// audio otherwise stays started on the driver of the device returned, for `calls.stop` to
// end once the device is closed.
OpenedDevice OpenSoundDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                             uint32_t lead_milliseconds, std::vector<std::string>* reasons);

// Once the mix plays: a device a player hears, on the drivers in the same order, asked for
// `desired`'s period as it is and, in turn, its channels, stereo and the device's own
// layout. Never where SDL_AUDIODRIVER asks for SDL's dummy driver. Where none opens, nothing
// is logged, `reasons` says why, and SDL's audio is stopped.
OpenedDevice ReopenSoundDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired,
                               uint32_t lead_milliseconds, std::vector<std::string>* reasons);

// SDL's dummy driver started, and a device on it for `desired` as it is, which no one hears:
// in place of a device that was lost or that no one hears. Logs why where it does not open
// (the sound is then not mixed), and SDL's audio is then stopped.
OpenedDevice OpenDummyDevice(const SDLDeviceCalls& calls, const SDL_AudioSpec& desired);

}  // namespace kiln::audio::sdl
