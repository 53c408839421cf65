// PannedSubmixNode: an end point of the graph. Its six-channel submix voice places each
// input channel at a fixed azimuth around the listener, with speaker gains computed once,
// when the voice is made, for the speaker mode of that moment.
#pragma once

#include <memory>
#include <vector>

#include "sound/banks/sound_node.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {

struct PanItem;

class PannedSubmixNode : public SoundGroupNode {
 public:
  static constexpr int32_t kTypeId = 39;
  static constexpr uint32_t kVariableBytes = 28;

  void ReleaseOwned(PagePool& pool) override;
  // Made whatever the stage (a stage below 0 counts as 0).
  void CreateVoices() override;
  int32_t GetTypeId() const override { return kTypeId; }
  uint8_t* GetVariableSlot() override;

  uint32_t GetOutputVoiceCount() override { return 1; }
  SubmixVoiceHolder* GetOutputVoice(uint32_t /*j*/) override { return holder.get(); }
  uint32_t GetChannelCount() override { return console::kAudioMaxChannels; }
  // Routes nowhere: a greater stage raises the bank's stage count above it instead.
  void RaiseStage(int32_t stage) override;

  GrowArray<PanItem*>* GetPanItems() override { return &panItems; }
  // The six levels of the node's variables times the bank's level factor.
  void ScalePannedLevels();

  uint32_t variableOffset = 0;
  uint16_t dataValue = 0;
  std::unique_ptr<SubmixVoiceHolder> holder;
  GrowArray<PanItem*> panItems{1};
};

// Record: u32 name, u16 value at 4.
void InitPannedSubmixNode(PannedSubmixNode& node, const uint8_t* data, SoundBank& bank,
                          uint32_t variable_offset);

// The channel map of the pan items: per item, the output channels 0 to 5 take the gains
// 0, 1, 4, 5, 2, 3 of its speaker gains, and each gain above the threshold gives one entry.
std::vector<console::ChannelMapEntry> PanChannelMap(const GrowArray<PanItem*>& items);

}  // namespace starvane::sound
