// PositionalSubmixNode: places its sources in 3-D space. It owns one mono submix voice per
// bus of its bank (at most four), made at the stage its sources gave it, each with the
// chain of its effect list followed by a low-pass biquad (driven by the distance curve's
// effect level) and a one-pole low-pass (driven by the cone's effect level, effect 1 of an
// empty list). Voice i routes into bus i and follows emitter i; the 3-D model sets its
// channel levels every bank update.
#pragma once

#include <memory>
#include <vector>

#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_3d_model.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {

class PositionalSubmixNode : public SoundGroupNode, public PositionedSound {
 public:
  static constexpr int32_t kTypeId = 21;
  static constexpr uint32_t kMaxVoices = 4;  // the room of the node's slot

  // Releases every voice and holder, then the group's arrays.
  void ReleaseOwned(PagePool& pool) override;
  // Without a stage the node gets no voices.
  void CreateVoices() override;
  // Each voice into its bus, all six channels at 0.0, then the default levels there; the
  // 3-D update sets the real ones.
  void SetupOutputs() override;
  // The distance of voice 0 at the last update.
  float GetValue() override;
  // The 3-D voice update; nothing without voices or a listener.
  void Update() override;
  int32_t GetTypeId() const override { return kTypeId; }
  uint8_t* GetVariableSlot() override { return VariableSlot(*bank, variableOffset); }

  // Sources feed voice 0, the one that follows the bank's first emitter.
  uint32_t GetOutputVoiceCount() override { return 1; }
  SubmixVoiceHolder* GetOutputVoice(uint32_t j) override;
  // The bank's 3-D use count moves with the node's; nothing is passed on.
  uint32_t Activate() override;
  uint32_t Deactivate() override;
  // Routes nowhere but the buses, which must lie two stages further on.
  void RaiseStage(int32_t stage) override;

  float InputValue(int16_t node) override { return ChildValue(*bank, node); }
  float BankLevel() const override { return bank->level; }

  uint32_t variableOffset = 0;
  SoundContext* context = nullptr;
  std::vector<std::unique_ptr<SubmixVoiceHolder>> voices;  // one per bus once made
};

// Record: u32 name, then the 22 input node indices at 4 in field order except that inputs 1
// and 2 are stored swapped (input 1 at offset 8, input 2 at offset 6).
void InitPositionalSubmixNode(PositionalSubmixNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t variable_offset);

}  // namespace starvane::sound
