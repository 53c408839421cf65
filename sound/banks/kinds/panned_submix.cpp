/*
 * Builds the submix voice that ends a path of the graph and the channel map that places its inputs
 * around the speakers. Loading writes the node's levels and empties the pan item list.
 * CreateVoices then builds the effect chain, makes the voice with it, sets the map as the voice's
 * output and binds the effect nodes. Pan items and the stage must therefore be in place before
 * that call.
 */
#include "sound/banks/kinds/panned_submix.h"

#include <algorithm>
#include <array>

#include "sound/banks/big_endian.h"
#include "sound/banks/effect_chain_builder.h"
#include "sound/banks/kinds/plain_submix.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/banks/node_sub_chunks.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/speaker_panning.h"

namespace starvane::sound {
namespace {

constexpr uint32_t kPannedLevels = 6;

// The last three arguments of ComputeSpeakerGains. Mode 0 takes all of them from the tuning; the
// other modes start with the shared spread distance and differ in the remaining two.
std::array<float, 3> PanningParameters() {
  const SubmixTuning& tuning = GetSubmixTuning();
  const float spread = SpeakerGains().spreadDistance;
  switch (SoundGlobals().speakerMode) {
    case 0:
      return tuning.mode0Panning;
    case 2:
      return {spread, tuning.mode2Panning[0], tuning.mode2Panning[1]};
    default:
      return {spread, SpeakerGains().panning[0], SpeakerGains().panning[1]};
  }
}

}  // namespace

void InitPannedSubmixNode(PannedSubmixNode& node, const uint8_t* data, SoundBank& bank,
                          uint32_t variable_offset) {
  node.bank = &bank;
  node.variableOffset = variable_offset;
  node.dataValue = LoadBe16(data + 4);
  node.name = LoadNodeName(bank, LoadBe32(data));
  const SubmixTuning& tuning = GetSubmixTuning();
  uint8_t* slot = VariableSlot(bank, variable_offset);
  for (uint32_t i = 0; i < kPannedLevels; ++i) {
    // Levels 0 to 3 get pannedLevel, level 4 gets 0.0 and level 5 gets pannedLastLevel.
    const float level = i < 4 ? tuning.pannedLevel : i == 4 ? 0.0f : tuning.pannedLastLevel;
    StoreBeFloat(slot + 4 * i, level);
  }
  // This word at byte 24 follows the six floats and completes the 28 bytes of kVariableBytes.
  StoreBe32(slot + 4 * kPannedLevels, 0);
  GrowArraySetSize(node.panItems, 0);
}

uint8_t* PannedSubmixNode::GetVariableSlot() {
  return VariableSlot(*bank, variableOffset);
}

void PannedSubmixNode::ReleaseOwned(PagePool& pool) {
  ReleaseVoiceHolder(holder);
  // The array holds raw pointers that the node owns, so the items are deleted before it is
  // emptied.
  for (PanItem* item : panItems) {
    delete item;
  }
  GrowArraySetSize(panItems, 0);
  SoundGroupNode::ReleaseOwned(pool);
}

void PannedSubmixNode::ScalePannedLevels() {
  uint8_t* slot = GetVariableSlot();
  const float factor = bank->emitters[0].levels[0];
  for (uint32_t i = 0; i < kPannedLevels; ++i) {
    // The product replaces the stored level, so calls compound: a factor of 0.5 applied twice
    // leaves a quarter.
    StoreBeFloat(slot + 4 * i, LoadBeFloat(slot + 4 * i) * factor);
  }
}

void PannedSubmixNode::RaiseStage(int32_t stage) {
  if (mixStage < stage) {
    mixStage = stage;
    // The depth is a count and stages start at 0, so stage 3 needs a depth of 4.
    EnsureBankDepth(*bank, stage + 1);
  }
}

std::vector<console::ChannelMapEntry> PanChannelMap(const GrowArray<PanItem*>& items) {
  static constexpr uint8_t kGainOfOutput[6] = {0, 1, 4, 5, 2, 3};
  const std::array<float, 3> parameters = PanningParameters();
  const float threshold = GetSubmixTuning().gainThreshold;
  std::vector<console::ChannelMapEntry> entries;
  for (const PanItem* item : items) {
    std::array<float, 6> gains{};
    ComputeSpeakerGains(gains, item->azimuth, parameters[0], parameters[1], parameters[2]);
    for (uint8_t out = 0; out < 6; ++out) {
      const float gain = gains[kGainOfOutput[out]];
      // The threshold is tested before the item's own gain is applied, so a quiet item keeps its
      // entries. A speaker gain of 0.8 that passes, with an item gain of 0.5, is entered as 0.4.
      if (gain > threshold) {
        entries.push_back({static_cast<uint8_t>(item->channel), out, gain * item->gain});
      }
    }
  }
  return entries;
}

void PannedSubmixNode::CreateVoices() {
  BuildEffectChain(*this, 0);
  const std::vector<console::ChannelMapEntry> entries = PanChannelMap(panItems);
  holder = std::make_unique<SubmixVoiceHolder>();
  CreateSubmixVoice(*holder, &mainChain.chain, static_cast<uint8_t>(std::max(mixStage, 0)),
                    console::kAudioMaxChannels);
  if (holder->voice != nullptr) {
    // One output into the voice's default destination; the map takes at most six entries.
    const console::ChannelMap map{
        static_cast<uint8_t>(std::min<size_t>(entries.size(), console::kAudioMaxChannels)),
        entries.data()};
    const console::VoiceOutputEntry entry{nullptr, &map};
    const console::VoiceOutput output_record{1, &entry};
    PlatformCalls().setOutputMapping(holder->voice, &output_record);
  }
  BindEffectNodes(*this, holder.get());
}

}  // namespace starvane::sound
