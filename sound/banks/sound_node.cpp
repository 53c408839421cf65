/*
 * Implements how nodes are torn down and how groups pass a mix stage along their destinations,
 * which they find by node index through the bank.
 */
#include "sound/banks/sound_node.h"

#include "sound/banks/sound_bank.h"

namespace starvane::sound {

void SoundNode::ReleaseOwned(PagePool& pool) {
  ReleaseSoundNodeName(*this, pool);
}

void ReleaseSoundNodeName(SoundNode& node, PagePool& pool) {
  if (node.name != nullptr) {
    PoolFree(pool, node.name);
    node.name = nullptr;
  }
}

// ReleaseOwned is virtual and must run while the object is still whole; the block goes back last.
void DestroySoundNode(SoundNode* node, PagePool& pool, uint32_t flags) {
  node->ReleaseOwned(pool);
  node->~SoundNode();
  if ((flags & 1) != 0) {
    PoolFree(pool, node);
  }
}

void SoundGroupNode::ReleaseOwned(PagePool& /*pool*/) {
  for (GroupChildEntry* entry : children) {
    delete entry;
  }
  GrowArraySetSize(children, 0);
  GrowArraySetSize(effects, 0);
  // The output record points into these lists, so it is reset along with them.
  routeMaps.clear();
  outputEntries.clear();
  output = {};
}

// A node reached by two paths keeps the greater stage. Destinations must form no cycle, since
// every round would bring a higher stage and never stop.
void SoundGroupNode::RaiseStage(int32_t stage) {
  if (stage <= mixStage) {
    return;
  }
  mixStage = stage;
  ForEachDestination([stage](SoundGroupNode& child) { child.RaiseStage(stage + 1); });
}

SoundGroupNode* DestinationGroup(const SoundBank& bank, const GroupChildEntry* entry) {
  if (entry == nullptr) {
    return nullptr;
  }
  SoundNode* node = BankNode(bank, entry->node);
  return node == nullptr ? nullptr : node->AsGroup();
}

}  // namespace starvane::sound
