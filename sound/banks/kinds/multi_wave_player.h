// MultiWavePlayerNode: up to ten Sounds of one wave, each start playing it once on a free
// Sound; when the last one ends the node fires its end cue and releases its destinations.
#pragma once

#include "sound/banks/kinds/wave_player.h"

namespace starvane::sound {

inline constexpr uint32_t kMaxPlayerSounds = 10;

class MultiWavePlayerNode : public WavePlayerNode {
 public:
  static constexpr int32_t kTypeId = 14;

  void ReleaseOwned(PagePool& pool) override;
  void SetupOutputs() override;
  // The number of Sounds the node holds.
  float GetValue() override;
  // 0 starts one more sound, 1 stops them all; other ops do nothing.
  void Trigger(uint16_t op) override;
  void Update() override;
  int32_t GetTypeId() const override { return kTypeId; }
  uint8_t* GetVariableSlot() override;

  uint32_t soundCount = 0;
  int16_t endCue = -1;
  uint8_t started[kMaxPlayerSounds] = {};
  int32_t lastStarted = -1;
  Sound* sounds[kMaxPlayerSounds] = {};

 protected:
  void SizeDestinations() override;

 private:
  // Not the start pass: that is SoundNode::Start, which must start no sound.
  void StartOne();
  void StopAll();
  void Steer(Sound& sound);
};

// Record: u32 name, u32 voices at 8 (above 10 gives 10), u32 wave bank name 12, u32 wave
// entry 16, u32 channels 20, i16 wave select 24, volume 26, pitch 28, second volume 30,
// second pitch 32, end cue 34, gate 36, gate limit 38, f32 gate default 40.
void InitMultiWavePlayerNode(MultiWavePlayerNode& node, const uint8_t* data, SoundBank& bank,
                             uint32_t variable_offset);

}  // namespace starvane::sound
