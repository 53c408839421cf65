/*
 * Builds a frame by clearing the master and the submix buffers, adding the running sources into
 * their routes, then processing the submixes and passing them on. Samples are planar: channel c
 * starts at c * kAudioFrameSamples. Since a submix feeds only later stages, its buffer is complete
 * by the time its effects run.
 */
#include "console/audio/mixer.h"

#include <algorithm>

#include "console/audio/output_mapping.h"
#include "console/audio/sample_math.h"
#include "console/audio/source_playback.h"

namespace console::audio {

void Mixer::RenderFrame(std::span<SourceVoice* const> sources,
                        std::span<SubmixVoice* const> submixes, float* master,
                        EffectFaultLog& faults) {
  std::fill_n(master, kAudioMaxChannels * kAudioFrameSamples, 0.0f);
  for (SubmixVoice* submix : submixes) {
    std::fill_n(submix->samples(), submix->channels() * kAudioFrameSamples, 0.0f);
  }
  for (SourceVoice* source : sources) {
    if (!source->running()) {
      // Marks the source as silent, so that its next start takes the set volume at once instead of
      // ramping.
      source->sounding = false;
      continue;
    }
    if (!source->sounding) {
      // A voice that starts plays at the volume it was started with from its first sample:
      // a ramp from the volume it had while silent would sound what was meant to be quiet.
      source->applied_volume = source->volume;
      source->sounding = true;
    }
    RenderSourceFrame(*source, scratch_.data());
    MixIntoRoutes(*source, scratch_.data(), master);
  }
  for (SubmixVoice* submix : submixes) {
    submix->chain.Process(submix->samples(), submix->channels(), faults);
    MixIntoRoutes(*submix, submix->samples(), master);
  }
  ZeroNonFinite(master, kAudioMaxChannels * kAudioFrameSamples);
}

void Mixer::MixIntoRoutes(Voice& voice, float* samples, float* master) {
  // The ramp is applied in place and once, before the routes are walked, so every destination gets
  // the same faded signal.
  ApplyGainRamp(samples, voice.channels(), voice.applied_volume, voice.volume);
  // The next frame's ramp starts where this one ended, which avoids a step in level.
  voice.applied_volume = voice.volume;
  for (const VoiceRoute& route : voice.routes) {
    // The cast relies on BuildRoutes, which accepts no destination other than a submix.
    float* destination = route.destination != nullptr
                             ? static_cast<SubmixVoice*>(route.destination)->samples()
                             : master;
    uint8_t destination_channels = DestinationChannels(route);
    for (uint8_t input = 0; input < voice.channels(); ++input) {
      const float* from = samples + input * kAudioFrameSamples;
      for (uint8_t output = 0; output < destination_channels; ++output) {
        float gain = route.level(input, output);
        if (gain == 0.0f) {
          continue;
        }
        float* to = destination + output * kAudioFrameSamples;
        for (uint32_t i = 0; i < kAudioFrameSamples; ++i) {
          // Adds rather than stores, because several voices can share a destination.
          to[i] += gain * from[i];
        }
      }
    }
  }
}

}  // namespace console::audio
