/*
 * Runs a bank's life around its parsing: the constructor registers it and sets the emitters,
 * CreateBankVoices and then StartBankVariables take the nodes through their first two start
 * passes, and DestroySoundBank empties it. The registry is shared by all banks, and its first
 * entry serves as the master. Lookups turn names into node or cue indices, and BankNode turns a
 * node index back into a node with a bounds check.
 */
#include "sound/banks/sound_bank.h"

#include <algorithm>
#include <cstring>

#include "kiln/base/never_destroyed.h"
#include "sound/banks/cue.h"
#include "sound/banks/file_stream.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_voice.h"

namespace starvane::sound {
namespace {

template <typename T>
int16_t FindNamed(const GrowArray<T*>& table, const char* name) {
  // Empty slots and nameless entries are passed over, so neither can match.
  for (uint32_t i = 0; i < table.count; ++i) {
    const T* entry = table[i];
    if (entry != nullptr && entry->name != nullptr && std::strcmp(entry->name, name) == 0) {
      return static_cast<int16_t>(i);
    }
  }
  return -1;
}

// Built on first use, so a bank can register whatever the order of static initialisation.
GrowArray<SoundBank*>& Registry() {
  static kiln::NeverDestroyed<GrowArray<SoundBank*>> registry(1u);
  return *registry;
}

}  // namespace

SoundBank* MasterSoundBank() {
  const GrowArray<SoundBank*>& registry = Registry();
  return registry.count == 0 ? nullptr : registry[0];
}

SoundBank::SoundBank(PagePool& node_pool) : pool(node_pool) {
  GrowArray<SoundBank*>& registry = Registry();
  GrowArraySetSize(registry, registry.count + 1);
  registry[registry.count - 1] = this;
  for (uint32_t i = 0; i < kBankEmitterCount; ++i) {
    SoundEmitter& emitter = emitters[i];
    std::memset(&emitter, 0, sizeof(emitter));
    for (uint32_t d = 0; d < 4; ++d) {
      // Elements 0, 5, 10 and 15 are the diagonal, which makes the cleared matrix an identity.
      emitter.transform[d * 5] = 1.0f;
    }
    // Only emitter 0 starts audible in its levels; the other four start at 0.
    const float level_value = i == 0 ? 1.0f : 0.0f;
    for (float& l : emitter.levels) {
      l = level_value;
    }
  }
}

SoundBank::~SoundBank() {
  DestroySoundBank(*this);
  GrowArray<SoundBank*>& registry = Registry();
  // The order of the remaining banks is kept, so when the first one goes the next oldest becomes
  // the master bank.
  SoundBank** end = std::remove(registry.begin(), registry.end(), this);
  GrowArraySetSize(registry, static_cast<uint32_t>(end - registry.begin()));
}

// Each pointer is cleared once released, so the destructor may run this again on a bank already
// emptied. The update list only refers to nodes owned by the node table, so it is cut to 0 without
// destroying anything.
void DestroySoundBank(SoundBank& bank) {
  for (SoundNode* node : bank.nodes) {
    if (node != nullptr) {
      DestroySoundNode(node, bank.pool, 1);
    }
  }
  GrowArraySetSize(bank.nodes, 0);
  GrowArraySetSize(bank.updateList, 0);
  for (Cue* cue : bank.cues) {
    if (cue != nullptr) {
      DestroyCue(*cue);
      delete cue;
    }
  }
  GrowArraySetSize(bank.cues, 0);
  // A block marked as not owned is only forgotten here, never deleted.
  if (bank.variableBlock != nullptr && bank.blockNotOwned == 0) {
    delete[] bank.variableBlock;
  }
  bank.variableBlock = nullptr;
  bank.emitterBlock = nullptr;
  bank.variableBlockSize = 0;
  for (char** name : {&bank.name, &bank.secondLinkName}) {
    if (*name != nullptr) {
      PoolFree(bank.pool, *name);
      *name = nullptr;
    }
  }
  bank.flags = 0;
  if (bank.buses != nullptr) {
    for (uint32_t i = 0; i < bank.busCount; ++i) {
      if (SubmixVoiceHolder* holder = bank.buses[i].first) {
        ReleaseSoundVoice(*holder);
        delete holder;
      }
    }
    delete[] bank.buses;
    bank.buses = nullptr;
  }
}

int16_t FindCue(const SoundBank& bank, const char* name) {
  return FindNamed(bank.cues, name);
}

int16_t FindBankVariable(const SoundBank& bank, const char* name) {
  return FindNamed(bank.nodes, name);
}

int16_t FindBankNode(const SoundBank& bank, const char* name) {
  return FindNamed(bank.nodes, name);
}

// The depth is read after every node's CreateVoices, so a raise made there still reaches the
// buses; the initial -1 becomes 0. busCount must stay unchanged afterwards, because
// DestroySoundBank walks the array by it.
void CreateBankVoices(SoundBank& bank) {
  for (SoundNode* node : bank.nodes) {
    if (node != nullptr) {
      node->CreateVoices();
    }
  }
  bank.buses = new BankBus[bank.busCount];
  for (uint32_t i = 0; i < bank.busCount; ++i) {
    bank.buses[i].first = new SubmixVoiceHolder();
    CreateSubmixVoice(*bank.buses[i].first, nullptr, static_cast<uint8_t>(std::max(0, bank.depth)),
                      6);
  }
}

void StartBankVariables(SoundBank& bank) {
  for (SoundNode* node : bank.nodes) {
    if (node != nullptr) {
      node->Start();
    }
  }
}

void EnsureBankDepth(SoundBank& bank, int32_t d) {
  if (d > bank.depth) {
    bank.depth = d;
  }
}

SoundNode* BankNode(const SoundBank& bank, int32_t index) {
  // The sign is tested first, as -1 cast to unsigned would be a huge index.
  if (index < 0 || static_cast<uint32_t>(index) >= bank.nodes.count) {
    return nullptr;
  }
  return bank.nodes[static_cast<uint32_t>(index)];
}

float ChildValue(const SoundBank& bank, int32_t index) {
  SoundNode* node = BankNode(bank, index);
  return node == nullptr ? 0.0f : node->GetValue();
}

char* LoadNodeName(const SoundBank& bank, uint32_t index) {
  if (bank.chunkFile == nullptr || index >= bank.chunkFile->names().count()) {
    return nullptr;
  }
  const char* text = GetTableString(bank.chunkFile->names(), index);
  // The count includes the terminator, so a four-letter name asks for 5 bytes. A name too long for
  // a pool page also gives null.
  const size_t bytes = std::strlen(text) + 1;
  auto* copy = static_cast<char*>(PoolAlloc(bank.pool, static_cast<uint32_t>(bytes)));
  if (copy != nullptr) {
    std::memcpy(copy, text, bytes);
  }
  return copy;
}

}  // namespace starvane::sound
