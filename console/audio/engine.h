// The library's state: its voices by handle, the mix order and the mixer. One engine per
// process; every use holds the engine lock.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/audio/audio_types.h"
#include "console/audio/mixer.h"
#include "console/audio/voice_table.h"

namespace console::audio {

class Engine {
 public:
  static Engine& Get();

  // False when it was initialised already (nothing changes then).
  bool Initialize(const AudioInitRecord& record);
  bool initialized() const { return initialized_; }
  uint8_t stage_count() const { return stage_count_; }

  AudioVoice* AddSource(std::unique_ptr<SourceVoice> voice);
  AudioVoice* AddSubmix(std::unique_ptr<SubmixVoice> voice);

  const VoiceTable& voices() const { return voices_; }
  Voice* Find(AudioVoice* handle) const { return voices_.Find(handle); }
  SourceVoice* FindSource(AudioVoice* handle) const;
  SubmixVoice* FindSubmix(AudioVoice* handle) const;

  // Drops the voice, its effects and every route of other voices into it.
  bool Release(AudioVoice* handle);

  // One frame of the master mix, channel after channel.
  void RenderFrame(float* master, EffectFaultLog& faults);

 private:
  Engine() = default;

  bool initialized_ = false;
  uint8_t stage_count_ = 0;
  VoiceTable voices_;
  std::vector<SourceVoice*> sources_;   // by creation
  std::vector<SubmixVoice*> submixes_;  // by stage, then creation
  Mixer mixer_;
};

}  // namespace console::audio
