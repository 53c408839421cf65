// SoundNode: the common base of every node of a bank's graph, and SoundGroupNode, the base of
// the kinds that own platform voices (wave players and submixes). Nodes live in the node
// pool, never move and name each other by node-table index.
//
// Older names of the operations: Prepare = CreateVoices, FinishStart = SetupOutputs,
// GetOutputCount = GetOutputVoiceCount, AddUse = Activate, RemoveUse = Deactivate,
// SetDepth = RaiseStage.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/audio/audio_types.h"
#include "sound/banks/grow_array.h"
#include "sound/banks/page_pool.h"

namespace starvane {
struct SubmixVoiceHolder;
}

namespace starvane::sound {

class SoundBank;
class SoundGroupNode;
struct CurvePointList;
struct PanItem;

// Where an effect node's effect lives: the holder of the voice whose chain carries it (null
// until the group binds it) and its position in that chain.
struct EffectBinding {
  SubmixVoiceHolder* target = nullptr;
  uint32_t position = 0;
};

class SoundNode {
 public:
  SoundNode() = default;
  virtual ~SoundNode() = default;
  SoundNode(const SoundNode&) = delete;
  SoundNode& operator=(const SoundNode&) = delete;

  // What the node owns beyond its pool block (the name, side blocks); run by
  // DestroySoundNode before the object ends.
  virtual void ReleaseOwned(PagePool& pool);
  // The three start passes: before the bank's bus voices exist, after them, and at the end
  // of the bank's output set-up.
  virtual void CreateVoices() {}
  virtual void Start() {}
  virtual void SetupOutputs() {}
  // Every kind read as a value overrides this; nothing relies on the base answer.
  virtual float GetValue() { return 0.0f; }
  virtual void Trigger(uint16_t /*op*/) {}
  virtual void Update() {}
  virtual int32_t GetTypeId() const { return -1; }
  virtual SoundGroupNode* AsGroup() { return nullptr; }
  // The node's bytes of its bank's variable block; null for kinds that own none.
  virtual uint8_t* GetVariableSlot() { return nullptr; }
  // The effect kinds answer their binding; every other kind null.
  virtual EffectBinding* GetEffectBinding() { return nullptr; }
  // The curve kind's points, which the parser fills from the node's sub-chunks.
  virtual CurvePointList* GetCurvePoints() { return nullptr; }

  uint8_t flag = 0;
  char* name = nullptr;  // node-pool copy, or null
};

// Gives the name back to the pool and clears it; a null name gives nothing back.
void ReleaseSoundNodeName(SoundNode& node, PagePool& pool);
// Releases what the node owns and ends the object; with flag bit 0 its block also goes back
// to the pool.
void DestroySoundNode(SoundNode* node, PagePool& pool, uint32_t flags);

// A child entry of a group: {node index, channel selector (0xFFFF = all six channels)}.
struct GroupChildEntry {
  int16_t node;
  int16_t value;
};

// A channel map with the entries it points at.
struct OwnedChannelMap {
  std::vector<console::ChannelMapEntry> entries;
  console::ChannelMap map;
};

// An effect chain with the descriptor pointers it points at.
struct OwnedEffectChain {
  std::vector<const console::EffectDescriptor*> descriptors;
  console::EffectChain chain;
};

class SoundGroupNode : public SoundNode {
 public:
  // The child entries and both lists are freed; group kinds keep their name in the pool.
  void ReleaseOwned(PagePool& pool) override;
  SoundGroupNode* AsGroup() override { return this; }

  virtual uint32_t GetOutputVoiceCount() { return 0; }
  // The holder of destination voice j; null for kinds without voices.
  virtual SubmixVoiceHolder* GetOutputVoice(uint32_t /*j*/) { return nullptr; }
  // The counting forms; kinds that pass the call to their children override them.
  virtual uint32_t Activate() { return ++activeCount; }
  virtual uint32_t Deactivate() { return --activeCount; }
  virtual uint32_t GetChannelCount() { return 0; }
  // A greater stage is stored and passed on, one higher, to every child group; a smaller or
  // equal one changes nothing, so each node is visited once per stage value.
  virtual void RaiseStage(int32_t stage);
  virtual void SetChannelCount(uint32_t /*channels*/) {}
  // The panned submix's pan items, which the parser fills from the node's sub-chunks; the
  // kind owns and frees them.
  virtual GrowArray<PanItem*>* GetPanItems() { return nullptr; }

  // Calls f(group) for every child entry naming a group node, in child-list order; null
  // entries, empty slots and nodes of other kinds are passed over.
  template <typename F>
  void ForEachDestination(F&& f);

  SoundBank* bank = nullptr;
  GrowArray<GroupChildEntry*> children{1};  // destinations, in sub-chunk order
  GrowArray<int16_t> effects{1};            // effect-parameter nodes of the voices
  int32_t mixStage = -1;
  uint32_t activeCount = 0;
  uint8_t enabled = 1;
  // Built by BuildGroupOutputRouting: one channel map per child (null for a child passed
  // over) and the output record that points at their entries.
  std::vector<std::unique_ptr<OwnedChannelMap>> routeMaps;
  std::vector<console::VoiceOutputEntry> outputEntries;
  console::VoiceOutput output;
  // Built by BuildEffectChain.
  OwnedEffectChain mainChain;
  OwnedEffectChain secondChain;
};

// The child entry's node when it is a group, else null.
SoundGroupNode* DestinationGroup(const SoundBank& bank, const GroupChildEntry* entry);

template <typename F>
void SoundGroupNode::ForEachDestination(F&& f) {
  for (const GroupChildEntry* entry : children) {
    if (SoundGroupNode* group = DestinationGroup(*bank, entry)) {
      f(*group);
    }
  }
}

}  // namespace starvane::sound
