// PlainSubmixNode: a mixing point of the graph. Its one submix voice, made at the stage its
// sources gave it with the channel count they handed down, carries the effect chain of its
// effect list and routes into its own children.
#pragma once

#include <memory>

#include "sound/banks/sound_node.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {

class PlainSubmixNode : public SoundGroupNode {
 public:
  static constexpr int32_t kTypeId = 20;

  void ReleaseOwned(PagePool& pool) override;
  // Without a stage the node gets no voice and its effect nodes stay unbound.
  void CreateVoices() override;
  // The voice's output becomes the routing into its children; without any it keeps the
  // output it was made with.
  void SetupOutputs() override;
  float GetValue() override { return 0.0f; }
  int32_t GetTypeId() const override { return kTypeId; }

  uint32_t GetOutputVoiceCount() override { return 1; }
  SubmixVoiceHolder* GetOutputVoice(uint32_t /*j*/) override { return holder.get(); }
  // Both pass the call to every child first.
  uint32_t Activate() override;
  uint32_t Deactivate() override;
  uint32_t GetChannelCount() override { return channelCount; }
  // The last call wins and is passed on.
  void SetChannelCount(uint32_t channels) override;

  uint32_t channelCount = 6;
  std::unique_ptr<SubmixVoiceHolder> holder;
};

// Record: u32 name.
void InitPlainSubmixNode(PlainSubmixNode& node, const uint8_t* data, SoundBank& bank);

// Releases the holder's voice and the holder; the platform releases its effects with it.
void ReleaseVoiceHolder(std::unique_ptr<SubmixVoiceHolder>& holder);

}  // namespace starvane::sound
