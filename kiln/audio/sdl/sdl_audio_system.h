// The runtime's audio back end on SDL2. Three clocks decide when the mix is rendered:
// - device: a real (or SDL's dummy) device plays it in real time;
// - game time: each presented frame renders exactly 800 samples (kiln_unpaced runs),
//   with no device, so headless captures are the same on every machine;
// - manual: only Render renders, for deterministic tests.
// The kiln_audio_capture flag (or the options' path) writes what is rendered to a WAV; the
// kiln_audio_stall_ms and kiln_audio_mix_cost_percent flags (or the options' mixer hooks)
// stall the device clock's mixer thread and make its mix cost CPU time.
#pragma once

#include <memory>
#include <string>

#include "kiln/audio/audio_system.h"
#include "kiln/audio/game_time_clock.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/sdl_device_output.h"

namespace kiln::audio::sdl {

enum class AudioClock { kDevice, kGameTime, kManual };

struct SDLAudioOptions {
  AudioClock clock = AudioClock::kDevice;
  std::string capture_path;  // empty: no capture
  // Output channels of the game-time and manual clocks (2 or 6); a device decides its own.
  uint32_t output_channels = 2;
  // Device clock: the mixer thread's stall and mix cost, to show what the output's lead
  // rides out and what a mix slower than real time costs.
  MixerTestHooks mixer_hooks;
};

class SDLAudioSystem final : public AudioSystem {
 public:
  // The clock, capture and mixer hooks from the runtime flags: game time under
  // kiln_unpaced, otherwise the device; the capture from kiln_audio_capture, the mixer
  // stall from kiln_audio_stall_ms and its cost from kiln_audio_mix_cost_percent. Never
  // fails.
  static std::unique_ptr<AudioSystem> Create();
  static std::unique_ptr<AudioSystem> Create(const SDLAudioOptions& options);
  ~SDLAudioSystem() override;

  uint32_t output_channel_count() const override;
  void SetSource(AudioSource* source) override;
  bool Render(uint32_t sample_count) override;
  void LogRunTotals() override;

 private:
  explicit SDLAudioSystem(AudioClock clock) : clock_(clock) {}

  AudioClock clock_;
  std::unique_ptr<RenderPipeline> pipeline_;
  // Both stop rendering into the pipeline before it goes away.
  std::unique_ptr<SDLDeviceOutput> device_;
  std::unique_ptr<GameTimeClock> game_time_;
};

}  // namespace kiln::audio::sdl
