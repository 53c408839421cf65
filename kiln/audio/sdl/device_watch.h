// The `audio device` thread: the one thread that calls SDL's audio for the output, from the
// first open to the last close, as SDL's audio is one state for the whole process (SDL_AudioInit
// and SDL_AudioQuit are global). It opens the run's first device (device_opening.h), and once
// the mix plays looks at the device ten times a second. Where SDL finds the device lost (its
// status stopped: what SDL_AUDIODEVICEREMOVED announces), or where its callbacks stop while it
// plays, whatever SDL's status (callback_stall.h: SDL's pipewire driver when the server goes),
// it warns, closes it and plays on SDL's dummy driver, which keeps the mixer's time, while it
// tries every 1.5 s to find a device as a fresh start would, asked for the mix's period. A run
// whose first device was none a player hears tries the same way, unless SDL_AUDIODRIVER asks
// for SDL's dummy driver. A device counts, and the log says that sound is back (or begins),
// once it is in time (device_pace.h: two seconds of sound taken no faster than real time);
// one found faster than real time is no device, and the tries go on. That is said once in
// the run; the device is closed at the look 10 ms after it began to play, or any later one,
// and replaced by the dummy driver.
//
// Nothing waits on this thread for long. Its owner waits for the first open at most
// kFirstOpenWait (the run then goes on without a device, and the tries begin once SDL
// answers) and for the thread's end at most kEndWait; the totals take the device record
// (device_record.h), never this thread's state. A thread still inside SDL then (a sound server
// that took the connection and never answers) is left behind: it keeps what it uses alive,
// and closes what SDL gives it once it returns. A later watch of the process (the tests make
// many) calls SDL's audio only once that thread has left it.
#pragma once

#include <chrono>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

#include <SDL.h>

#include "kiln/audio/callback_stall.h"
#include "kiln/audio/device_pace.h"
#include "kiln/audio/device_record.h"
#include "kiln/audio/mixer_clock.h"
#include "kiln/audio/output_feed.h"
#include "kiln/audio/sdl/device_opening.h"
#include "kiln/audio/sdl/sdl_device_calls.h"

namespace kiln::audio::sdl {

class DeviceWatch {
 public:
  // How long the run is without sound before the next try to find a device.
  static constexpr std::chrono::milliseconds kReopenInterval{1500};
  static constexpr std::chrono::seconds kFirstOpenWait{3};
  static constexpr std::chrono::seconds kEndWait{1};

  // Starts the thread, which opens the run's first device, and makes the feed for what it
  // opened, or, where it has not answered within kFirstOpenWait, for the six channels and
  // the period a device is asked for. The device stays paused until Play. Null (after
  // logging) only where not even SDL's dummy driver opened. `mixer_hooks` are the feed's;
  // `calls` and `clock` let a test stand in drivers and the time.
  static std::shared_ptr<DeviceWatch> Open(SDLDeviceCalls calls, MixerClock& clock,
                                           const MixerTestHooks& mixer_hooks);
  DeviceWatch(const DeviceWatch&) = delete;
  DeviceWatch& operator=(const DeviceWatch&) = delete;

  OutputFeed& feed() { return *feed_; }

  // Once the feed's mixer thread runs: the device plays, and the looks begin.
  void Play();
  // Closes the device and ends the thread, waiting at most kEndWait; a thread still inside
  // SDL then is left to end by itself. Once, before the owner lets this object go.
  void End();

  // Any ordinary thread: the run's totals, once (device_record.h).
  void LogRunTotals();

 private:
  using TimePoint = MixerClock::Clock::time_point;

  DeviceWatch(SDLDeviceCalls calls, MixerClock& clock);
  static void SDLCALL Callback(void* userdata, Uint8* stream, int length);

  // The thread's.
  void Run(const SDL_AudioSpec& desired);
  void OpenFirst(SDL_AudioSpec desired);
  bool WaitForPlay();
  bool WaitForLook();
  bool Ending();
  void Begin();
  void Look();
  void Confirm();
  void NoOneHears(const DevicePace::Verdict& faster, TimePoint now);
  void Lose(TimePoint now);
  void LookFrom(TimePoint next_try, bool say_failure);
  void Try();
  void PlayHeard(const OpenedDevice& opened, TimePoint now);
  void PlayOnDummy();
  void CloseDevice();

  const SDLDeviceCalls calls_;
  MixerClock& clock_;
  // What every device is asked for: the rate, format and callback, and from the feed's
  // making on its channels and period.
  SDL_AudioSpec spec_{};
  std::unique_ptr<OutputFeed> feed_;  // made by Open, before any device plays
  DeviceRecord record_;

  // Between the thread and its owner.
  std::mutex control_mutex_;
  std::condition_variable control_;
  bool first_claimed_ = false;  // the first open came back in time, and the rest is quick
  bool first_done_ = false;     // its result is in first_
  bool first_waited_out_ = false;
  OpenedDevice first_;
  bool playing_ = false;
  bool ending_ = false;
  bool finished_ = false;
  std::thread thread_;

  // The thread's own.
  SDL_AudioDeviceID device_ = 0;  // 0: none, and SDL's audio stopped
  std::string driver_;
  bool heard_ = false;         // whether device_ is one a player hears
  bool early_look_ = false;    // the next look is the early one after it began to play
  bool confirmed_ = false;     // it was found in time
  bool first_device_ = false;  // device_ is the run's first
  bool first_late_ = false;    // the first open came back after its owner went on
  bool silence_asked_ = false;
  TimePoint played_at_{};
  bool heard_once_ = false;  // a device a player hears has played in this run
  bool looking_ = false;     // tries to find a device are due
  TimePoint next_try_{};
  bool say_try_failure_ = false;
  bool faster_said_ = false;
  CallbackStall stall_;
};

}  // namespace kiln::audio::sdl
