// The calls the device output makes on SDL's audio: SDL's own, or a test's stand-in drivers
// and devices.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include <SDL.h>

namespace kiln::audio::sdl {

struct SDLDeviceCalls {
  // SDL's audio drivers, in the order SDL tries them.
  std::function<std::vector<std::string>()> drivers = [] {
    std::vector<std::string> names;
    for (int i = 0; i < SDL_GetNumAudioDrivers(); ++i) {
      names.emplace_back(SDL_GetAudioDriver(i));
    }
    return names;
  };
  // SDL_AudioInit: starts SDL's audio on `driver`, or where it is null on the one SDL picks
  // (the user's SDL_AUDIODRIVER, else the first of its own that starts). 0, or SDL_GetError
  // says why not.
  std::function<int(const char* driver)> start = &SDL_AudioInit;
  std::function<void()> stop = &SDL_AudioQuit;
  std::function<const char*()> current_driver = &SDL_GetCurrentAudioDriver;
  // SDL_OpenAudioDevice on the default output device.
  std::function<SDL_AudioDeviceID(const SDL_AudioSpec& desired, SDL_AudioSpec* obtained,
                                  int allowed_changes)>
      open = [](const SDL_AudioSpec& desired, SDL_AudioSpec* obtained, int allowed_changes) {
        return SDL_OpenAudioDevice(nullptr, 0, &desired, obtained, allowed_changes);
      };
  std::function<void(SDL_AudioDeviceID device, int pause_on)> pause = &SDL_PauseAudioDevice;
  // SDL_AUDIO_STOPPED once SDL has found the device lost (the SDL_AUDIODEVICEREMOVED it
  // posts): SDL then calls back in real time into a buffer that no one plays.
  std::function<SDL_AudioStatus(SDL_AudioDeviceID device)> status = &SDL_GetAudioDeviceStatus;
  std::function<void(SDL_AudioDeviceID device)> close = &SDL_CloseAudioDevice;
};

}  // namespace kiln::audio::sdl
