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
}

void SoundGroupNode::RaiseStage(int32_t stage) {
  if (stage <= mixStage) {
    return;
  }
  mixStage = stage;
  for (const GroupChildEntry* entry : children) {
    if (entry == nullptr) {
      continue;
    }
    SoundNode* child = BankNode(*bank, entry->node);
    if (SoundGroupNode* group = child == nullptr ? nullptr : child->AsGroup()) {
      group->RaiseStage(stage + 1);
    }
  }
}

}  // namespace starvane::sound
