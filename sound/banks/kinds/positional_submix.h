// PositionalSubmixNode: places its sources in 3-D space. It owns one mono submix voice per
// bus of its bank (at most four), made at the stage its sources gave it, each with the
// chain of its effect list followed by a tail the bank flags choose: without the two-voice
// flag a low-pass biquad (driven by the distance curve's effect level) and a one-pole
// low-pass (driven by the cone's effect level, effect 1 of an empty list), and with the
// second-chain flag a reverb after them. With the two-voice flag each first voice feeds a
// second mono voice one stage later (a one-pole low-pass, and with the second-chain flag a
// reverb), which feeds the bus; the first voice's tail is then the biquad alone, or with the
// main-chain flag the biquad and a second one-pole low-pass. When the bank's second link
// names a node of the master bank, the first voice also sends to the bus's second holder.
// Voice i follows emitter i; the 3-D model sets the channel levels of the first voice's
// first output every bank update.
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
  // Each first voice into its bus (or its second voice), all six channels at 0.0, then the
  // default levels there; a second voice likewise into the bus. A first voice that sends
  // along the second link feeds its second voice and the bus's second holder, all at 0.0.
  // The 3-D update sets the real levels of each first voice's first output.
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
  // One per bus beside `voices`; null entries without the bank's two-voice flag.
  std::vector<std::unique_ptr<SubmixVoiceHolder>> secondVoices;
};

// Record: u32 name, then the 22 input node indices at 4 in field order except that inputs 1
// and 2 are stored swapped (input 1 at offset 8, input 2 at offset 6).
void InitPositionalSubmixNode(PositionalSubmixNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t variable_offset);

}  // namespace starvane::sound
