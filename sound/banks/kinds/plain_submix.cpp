/*
 * Runs one submix voice between a node's sources and its child groups. The stage and channel count
 * must be settled before CreateVoices, which fixes them in the voice, and SetupOutputs must follow
 * because it needs that voice. Activation and channel counts are passed down to the children.
 */
#include "sound/banks/kinds/plain_submix.h"

#include "sound/banks/big_endian.h"
#include "sound/banks/effect_chain_builder.h"
#include "sound/banks/kinds/group_routing.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/platform_calls.h"

namespace starvane::sound {

void InitPlainSubmixNode(PlainSubmixNode& node, const uint8_t* data, SoundBank& bank) {
  node.bank = &bank;
  node.name = LoadNodeName(bank, LoadBe32(data));
  node.channelCount = 6;
}

// The voice is released through the holder, so it goes first. The emptied pointer makes a second
// call do nothing.
void ReleaseVoiceHolder(std::unique_ptr<SubmixVoiceHolder>& holder) {
  if (holder != nullptr) {
    ReleaseSoundVoice(*holder);
    holder.reset();
  }
}

void PlainSubmixNode::ReleaseOwned(PagePool& pool) {
  ReleaseVoiceHolder(holder);
  SoundGroupNode::ReleaseOwned(pool);
}

void PlainSubmixNode::CreateVoices() {
  if (mixStage == -1) {
    return;
  }
  BuildEffectChain(*this, 0);
  holder = std::make_unique<SubmixVoiceHolder>();
  // The cast relies on the check above: a stage of -1 would become 255.
  CreateSubmixVoice(*holder, &mainChain.chain, static_cast<uint8_t>(mixStage), channelCount);
  BindEffectNodes(*this, holder.get());
}

void PlainSubmixNode::SetupOutputs() {
  if (mixStage == -1 || holder == nullptr) {
    return;
  }
  BuildGroupOutputRouting(*this);
  // Children that name no group add no entry; with none left the voice keeps its output
  // rather than being heard nowhere.
  if (output.entry_count != 0 && holder->voice != nullptr) {
    PlatformCalls().setOutputMapping(holder->voice, &output);
  }
}

uint32_t PlainSubmixNode::Activate() {
  ForEachDestination([](SoundGroupNode& child) { child.Activate(); });
  return ++activeCount;
}

uint32_t PlainSubmixNode::Deactivate() {
  ForEachDestination([](SoundGroupNode& child) { child.Deactivate(); });
  return --activeCount;
}

// Updates the stored count alone; a voice already made keeps the count it was created with.
void PlainSubmixNode::SetChannelCount(uint32_t channels) {
  channelCount = channels;
  ForEachDestination([channels](SoundGroupNode& child) { child.SetChannelCount(channels); });
}

}  // namespace starvane::sound
