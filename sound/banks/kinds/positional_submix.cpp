/*
 * Gives a group one mono voice per bus of its bank, or two voices in series when the bank's flags
 * ask for them, and feeds them from 3D emitters. Loading resets the variable slot, CreateVoices
 * builds the effect chains and then the voices, and SetupOutputs connects the voices to the buses.
 * Each update then passes the emitters and the slot to Update3DVoices. Voice i, bus i and emitter
 * i belong together throughout, so the lists must keep the same order.
 */
#include "sound/banks/kinds/positional_submix.h"

#include <algorithm>
#include <array>

#include "sound/banks/big_endian.h"
#include "sound/banks/effect_chain_builder.h"
#include "sound/banks/kinds/kind_support.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_3d_voices.h"

namespace starvane::sound {
namespace {

constexpr uint8_t kMonoChannels = 1;

// The effect chain modes the bank flags choose.
struct ChainModes {
  int32_t main;
  int32_t second;  // 0: no second chain
};

// With two voices, the main chain is 1 or 2 and the second 3 or 4, each chosen by its own flag:
// the two-voices and second-chain flags alone give 1 and 4. With one voice, the second-chain flag
// picks 5 or 6 and the main-chain flag has no effect.
ChainModes ChainModesOf(uint32_t flags) {
  if ((flags & kBankTwoVoicesFlag) != 0) {
    return {(flags & kBankMainChainFlag) != 0 ? 2 : 1, (flags & kBankSecondChainFlag) != 0 ? 4 : 3};
  }
  return {(flags & kBankSecondChainFlag) != 0 ? 6 : 5, 0};
}

// A channel map from input 0 to the first `outputs` outputs, every level 0.0.
struct SilentMap {
  // The map points into this object's own entries, so the object must outlive each call that uses
  // the map, and a copy would still point at the original's entries. The output count must not
  // exceed the array size.
  explicit SilentMap(uint8_t outputs) {
    for (uint8_t c = 0; c < outputs; ++c) {
      entries[c] = {0, c, 0.0f};
    }
    map = {outputs, entries.data()};
  }
  std::array<console::ChannelMapEntry, console::kAudioMaxChannels> entries{};
  console::ChannelMap map;
};

// A missing holder and a holder without a voice both give null.
console::AudioVoice* VoiceOf(const SubmixVoiceHolder* holder) {
  return holder == nullptr ? nullptr : holder->voice;
}

void MapOutputs(const SubmixVoiceHolder& holder,
                std::initializer_list<console::VoiceOutputEntry> entries) {
  // The record points straight into the initializer list, which lives until the caller's full
  // expression ends and so covers this call.
  const console::VoiceOutput output{static_cast<uint8_t>(entries.size()), entries.begin()};
  PlatformCalls().setOutputMapping(holder.voice, &output);
}

void StoreUnitZ(uint8_t* at) {
  StoreBeFloat(at, 0.0f);
  StoreBeFloat(at + 4, 0.0f);
  StoreBeFloat(at + 8, 1.0f);
}

// The slot as loaded: source position and direction (0, 0, 1), the z of every world
// direction 1.0, distances and amplitudes 0.0. The rest is written by the first update.
void ResetSlot(uint8_t* slot) {
  StoreUnitZ(slot + Sound3DSlot::kSourcePosition);
  StoreUnitZ(slot + Sound3DSlot::kSourceDirection);
  for (uint32_t i = 0; i < Sound3DSlot::kVoices; ++i) {
    // A direction takes 12 bytes, so the z of voice 2 lies at 24 + 8 = 32 bytes from
    // kWorldDirections. Amplitudes take 24 bytes per voice, six floats.
    StoreBeFloat(slot + Sound3DSlot::kWorldDirections + 12 * i + 8, 1.0f);
    StoreBeFloat(slot + Sound3DSlot::kDistances + 4 * i, 0.0f);
    for (uint32_t k = 0; k < 6; ++k) {
      StoreBeFloat(slot + Sound3DSlot::kAmplitudes + 24 * i + 4 * k, 0.0f);
    }
  }
  StoreBe32(slot + Sound3DSlot::kLastWord, 0);
}

}  // namespace

void InitPositionalSubmixNode(PositionalSubmixNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t variable_offset) {
  node.bank = &bank;
  node.variableOffset = variable_offset;
  node.context = bank.context;
  ResetSlot(VariableSlot(bank, variable_offset));
  for (uint32_t i = 0; i < kSound3DInputCount; ++i) {
    // The record stores these two inputs in each other's places, so their positions are swapped on
    // reading. Any other input i is read from byte 4 + 2 * i.
    const uint32_t stored = i == kLevelScale         ? kEffectLevelScale
                            : i == kEffectLevelScale ? kLevelScale
                                                     : i;
    node.inputs[i] = RecordIndex(data, 4 + 2 * stored);
  }
  node.name = LoadNodeName(bank, LoadBe32(data));
  node.voices.clear();
  node.activeCount = 0;
  node.audible = 0;
  node.muted = 0;
  node.soloed = 0;
}

void PositionalSubmixNode::ReleaseOwned(PagePool& pool) {
  for (auto* list : {&voices, &secondVoices}) {
    for (std::unique_ptr<SubmixVoiceHolder>& holder : *list) {
      // Entries of secondVoices are null when the bank uses one voice per bus.
      if (holder != nullptr) {
        ReleaseSoundVoice(*holder);
      }
    }
    list->clear();
  }
  SoundGroupNode::ReleaseOwned(pool);
}

void PositionalSubmixNode::CreateVoices() {
  if (mixStage == -1) {
    return;
  }
  // The cap also protects Update, whose local arrays have kMaxVoices places.
  const uint32_t count = std::min(bank->busCount, kMaxVoices);
  const ChainModes modes = ChainModesOf(bank->flags);
  BuildEffectChain(*this, modes.main);
  if (modes.second != 0) {
    BuildEffectChain(*this, modes.second);
  }
  const auto stage = static_cast<uint8_t>(std::max(mixStage, 0));
  for (uint32_t i = 0; i < count; ++i) {
    auto& holder = voices.emplace_back(std::make_unique<SubmixVoiceHolder>());
    CreateSubmixVoice(*holder, &mainChain.chain, stage, kMonoChannels);
    // An entry is added even without a second chain, so that secondVoices[i] always pairs with
    // voices[i] in SetupOutputs.
    auto& second = secondVoices.emplace_back();
    if (modes.second != 0) {
      second = std::make_unique<SubmixVoiceHolder>();
      // The second voice runs one stage after the first, which feeds it.
      CreateSubmixVoice(*second, &secondChain.chain,
                        static_cast<uint8_t>(mixStage < 0 ? 0 : stage + 1), kMonoChannels);
    }
    BindEffectNodes(*this, holder.get());  // so the last voice keeps them
  }
}

void PositionalSubmixNode::SetupOutputs() {
  if (mixStage == -1 || bank->buses == nullptr) {
    return;
  }
  const bool two = (bank->flags & kBankTwoVoicesFlag) != 0;
  const SoundBank* master = MasterSoundBank();
  // Linking takes two voices per bus, a link name and a node of that name in the master bank. The
  // first voice then feeds both its second voice and the bus's second holder.
  const bool linked = two && bank->secondLinkName != nullptr && master != nullptr &&
                      FindBankNode(*master, bank->secondLinkName) != -1;
  const SilentMap mono(1);
  const SilentMap six(console::kAudioMaxChannels);
  for (uint32_t i = 0; i < voices.size() && i < bank->busCount; ++i) {
    const SubmixVoiceHolder& first = *voices[i];
    const SubmixVoiceHolder* second = secondVoices[i].get();
    const BankBus& bus = bank->buses[i];
    if (linked) {
      MapOutputs(first, {{VoiceOf(second), &mono.map}, {VoiceOf(bus.second), &six.map}});
    } else {
      MapOutputs(first, {{two ? VoiceOf(second) : VoiceOf(bus.first), &six.map}});
      // Default levels into the destination just set.
      SetSoundOutputLevels(first, nullptr);
    }
    if (second != nullptr) {
      // The destination first and then its default levels, as for the first voice: the
      // levels set before the mapping would be replaced by its 0.0 and the voice never heard.
      MapOutputs(*second, {{VoiceOf(bus.first), &six.map}});
      SetSoundOutputLevels(*second, nullptr);
    }
  }
}

float PositionalSubmixNode::GetValue() {
  // Reads the distance of voice 0, which is 0.0 after loading.
  return LoadBeFloat(GetVariableSlot() + Sound3DSlot::kDistances);
}

void PositionalSubmixNode::Update() {
  if (voices.empty() || context == nullptr) {
    return;
  }
  std::array<SubmixVoiceHolder*, kMaxVoices> holders{};
  std::array<Sound3DEmitter, kMaxVoices> emitters{};
  for (uint32_t i = 0; i < voices.size(); ++i) {
    holders[i] = voices[i].get();
    const SoundEmitter& from = bank->emitters[i];
    Sound3DEmitter& to = emitters[i];
    std::copy(std::begin(from.transform), std::end(from.transform), to.transform);
    std::copy(std::begin(from.vector), std::end(from.vector), to.vector);
    to.channelLevel = from.levels[0];
    to.effectLevel = from.levels[1];
  }
  // A name beginning with '#' turns on worldVectors, and a node without a name leaves it off. The
  // spans refer to the local arrays above, so the view must not be kept after this call. The
  // effect index is the low 8 bits of the count: 258 would give 2.
  const Sound3DVoices view{
      .worldVectors = name != nullptr && name[0] == '#',
      .context = *context,
      .slot = GetVariableSlot(),
      .voices = std::span(holders.data(), voices.size()),
      .emitters = std::span(emitters.data(), voices.size()),
      .firstEffect = static_cast<uint8_t>(effects.count & 0xFF),
  };
  Update3DVoices(*this, view);
}

SubmixVoiceHolder* PositionalSubmixNode::GetOutputVoice(uint32_t j) {
  return j < voices.size() ? voices[j].get() : nullptr;
}

// The bank's use3DCount moves together with the node's own count, so each Activate needs a
// matching Deactivate. Unlike the plain submix, nothing is passed on to children here.
uint32_t PositionalSubmixNode::Activate() {
  ++bank->use3DCount;
  return ++activeCount;
}

uint32_t PositionalSubmixNode::Deactivate() {
  --bank->use3DCount;
  return --activeCount;
}

void PositionalSubmixNode::RaiseStage(int32_t stage) {
  if (mixStage < stage) {
    mixStage = stage;
    // Room for the first voice's stage and the one after it: stage 3 puts a pair at 3 and 4 and
    // needs a depth of 5. The depth is raised this far even when the bank uses single voices.
    EnsureBankDepth(*bank, stage + 2);
  }
}

}  // namespace starvane::sound
