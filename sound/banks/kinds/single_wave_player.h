// SingleWavePlayerNode: one Sound playing its wave looped until stopped, silent while no
// destination is enabled; its value is the play position as a fraction of the wave.
#pragma once

#include "sound/banks/kinds/wave_player.h"

namespace starvane::sound {

class SingleWavePlayerNode : public WavePlayerNode {
 public:
  static constexpr int32_t kTypeId = 28;

  void ReleaseOwned(PagePool& pool) override;
  void SetupOutputs() override;
  float GetValue() override;
  // 0 starts the loop unless it plays, 1 stops it; other ops do nothing.
  void Trigger(uint16_t op) override;
  void Update() override;
  int32_t GetTypeId() const override { return kTypeId; }
  uint8_t* GetVariableSlot() override;

  int16_t secondStartNode = -1;  // asked at each start; its value is not used
  int16_t auxiliaryNode = -1;
  Sound* sound = nullptr;

 protected:
  void SizeDestinations() override;

 private:
  // Not the start pass: that is SoundNode::Start, which must start no sound.
  void StartLoop();
  void StopLoop();
};

// Record: u32 name, u32 wave bank name at 8, u32 wave entry 12, u32 channels 16, i16 wave
// select 20, second start 22, auxiliary 24, volume 26, pitch 28, second volume 30, second
// pitch 32, gate 34, gate limit 36, f32 gate default 40.
void InitSingleWavePlayerNode(SingleWavePlayerNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t variable_offset);

}  // namespace starvane::sound
