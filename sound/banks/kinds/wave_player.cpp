/*
 * Carries the wave players from graph values to playable sounds. Loading resolves the wave bank by
 * name, and the Sounds are then created with the sample type of the entry the node holds. A start
 * resolves its entry afresh, through the select node if there is one, while the levels are
 * gathered from child nodes. Entry lookups go through the global wave bank list and give null when
 * the bank is absent.
 */
#include "sound/banks/kinds/wave_player.h"

#include <cmath>
#include <string>

#include "kiln/logging/logging.h"
#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/kind_support.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/wave_bank.h"

namespace starvane::sound {
namespace {

// An unset node gives 1.0, which leaves the product it enters unchanged.
float Factor(const SoundBank& bank, int16_t node) {
  return node == -1 ? 1.0f : ChildValue(bank, node);
}

const WaveBank* FindBank(int32_t bank_index) {
  const WaveBankList* list = SoundGlobals().waveBanks;
  // The negative check must precede the cast, which would turn an unset -1 into a huge index.
  if (list == nullptr || bank_index < 0 || static_cast<size_t>(bank_index) >= list->banks.size()) {
    return nullptr;
  }
  return list->banks[static_cast<size_t>(bank_index)].get();
}

// The 64-bit index holds both a negative int32 from a select node and any uint32 from a record, so
// -1 is refused here instead of becoming 4294967295.
const WaveEntry* FindEntry(int32_t bank_index, int64_t entry_index) {
  const WaveBank* wave_bank = FindBank(bank_index);
  if (wave_bank == nullptr || entry_index < 0 || entry_index > UINT32_MAX) {
    return nullptr;
  }
  return GetWaveEntry(*wave_bank, static_cast<uint32_t>(entry_index));
}

}  // namespace

void WavePlayerNode::CreateVoices() {
  ForEachDestination([](SoundGroupNode& destination) { destination.RaiseStage(0); });
  SizeDestinations();
}

void WavePlayerNode::LoadCommonFields(const uint8_t* data, SoundBank& owner, uint32_t offset,
                                      uint32_t bank_name_at) {
  bank = &owner;
  variableOffset = offset;
  char* bank_name = LoadNodeName(owner, LoadBe32(data + bank_name_at));
  // Without a wave bank list the index keeps its -1, and later lookups find nothing.
  if (SoundGlobals().waveBanks != nullptr) {
    waveBankIndex = GetWaveBank(*SoundGlobals().waveBanks, bank_name == nullptr ? "" : bank_name);
  }
  // The bank name serves only the lookup above, so its pool block is given back; the node's own
  // name is kept.
  if (bank_name != nullptr) {
    PoolFree(owner.pool, bank_name);
  }
  name = LoadNodeName(owner, LoadBe32(data));
}

// Leaves `out` untouched when there is no master group, so the caller's array must already hold
// its empty values.
void WavePlayerNode::CreateSounds(Sound** out, uint32_t count) const {
  VoiceGroup* master = SoundGlobals().masterGroup;
  if (master == nullptr) {
    return;  // no engine: the node plays nothing
  }
  const WaveEntry* entry = LoadedEntry();
  const uint32_t type = entry != nullptr ? entry->type : console::kSampleTypePcm;
  for (uint32_t i = 0; i < count; ++i) {
    out[i] = CreateSound(*master, console::kAudioSampleRate, type, channelCount);
  }
}

uint8_t& WavePlayerNode::State() const {
  return *VariableSlot(*bank, variableOffset);
}

PlayerLevels WavePlayerNode::ReadLevels() const {
  PlayerLevels levels{};
  levels.gate = gateNode == -1 ? gateDefault : ChildValue(*bank, gateNode);
  levels.limit = Factor(*bank, gateLimitNode);
  const float volume_a = Factor(*bank, volumeNode);
  const float pitch_a = Factor(*bank, pitchNode);
  const float volume_b = Factor(*bank, secondVolumeNode);
  const float pitch_b = Factor(*bank, secondPitchNode);
  const float pitch_base = LoadBeFloat(bank->emitterBlock + kBankPitchBaseOffset);
  // An emitter level of 0.5 with volume nodes at 0.8 and unset gives 0.5 * 0.8 * 1.0 = 0.4.
  levels.volume = bank->emitters[0].levels[0] * volume_a;
  levels.volume = levels.volume * volume_b;
  levels.pitch = pitch_base * pitch_a;
  levels.pitch = levels.pitch * pitch_b;
  return levels;
}

const WaveEntry* WavePlayerNode::StartEntry() {
  int64_t entry = waveEntryIndex;
  if (waveSelectNode != -1) {
    entry = RoundToInt32(ChildValue(*bank, waveSelectNode));
    // The choice replaces the stored index, so LoadedEntry then looks up the latest selection.
    waveEntryIndex = static_cast<uint32_t>(entry);
  }
  const WaveEntry* found = FindEntry(waveBankIndex, entry);
  if (found == nullptr && !missingEntryLogged_) {
    // Set once and not cleared here, so a different missing entry on the same node is not logged
    // either.
    missingEntryLogged_ = true;
    const char* node = name == nullptr ? "" : name;
    if (const WaveBank* wave_bank = FindBank(waveBankIndex)) {
      KILN_LOG_WARN(KILN_LOG_CATEGORY("sound"),
                    "Sound node {}: wave bank {} has no entry {}; its starts are skipped", node,
                    WaveBankName(*wave_bank), entry);
    } else {
      KILN_LOG_WARN(KILN_LOG_CATEGORY("sound"),
                    "Sound node {}: no wave bank is loaded for entry {}; its starts are skipped",
                    node, entry);
    }
  }
  return found;
}

const WaveEntry* WavePlayerNode::LoadedEntry() const {
  return FindEntry(waveBankIndex, waveEntryIndex);
}

void WavePlayerNode::ActivateDestinations() {
  ForEachDestination([](SoundGroupNode& destination) { destination.Activate(); });
}

void WavePlayerNode::DeactivateDestinations() {
  ForEachDestination([](SoundGroupNode& destination) { destination.Deactivate(); });
}

void WavePlayerNode::AddRunningSounds(uint32_t count) const {
  bank->voiceCount += count;
}

void WavePlayerNode::MapOutputs(const Sound& sound) const {
  if (sound.voice != nullptr) {
    PlatformCalls().setOutputMapping(sound.voice, &output);
  }
}

}  // namespace starvane::sound
