/*
 * Replaces the platform's audio calls with fakes that record what the nodes ask for, and builds
 * the surroundings a node needs: a voice group, one wave bank and a sound bank with empty node
 * slots. The fakes reach their recorder through a file-wide pointer that is set in SetUp and
 * cleared in TearDown, so they can run just between the two. ResetBank renews the sound bank
 * within a test but leaves the recorder and its counts as they are.
 */
#include "tests/sound_banks/voice_kind_fixture.h"

#include <cstring>

#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/kind_tuning.h"
#include "sound/banks/kinds/submix_tuning.h"
#include "sound/banks/value_nodes.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"

namespace starvane::sound::test {
namespace {

FakeAudio* active_fake = nullptr;
// Handles are plain numbers used as map keys by the fakes and never dereferenced there. The
// counter is not reset between tests, so a handle is not handed out twice.
uintptr_t nextVoice = 0x1000;

console::AudioVoice* NewVoice() {
  return reinterpret_cast<console::AudioVoice*>(nextVoice += 0x10);
}

SoundPlatformCalls FakeCalls() {
  SoundPlatformCalls calls;
  calls.createSourceVoice = [](const console::SourceVoiceDescription*, console::AudioVoice** v) {
    *v = NewVoice();
    return console::kAudioOk;
  };
  calls.createSubmixVoice = [](const console::SubmixVoiceDescription* d, console::AudioVoice** v) {
    *v = NewVoice();
    active_fake->submixes.push_back(*d);
    return console::kAudioOk;
  };
  calls.submitPacket = [](console::AudioVoice*, const console::WavePacket*, uint32_t) {
    return console::kAudioOk;
  };
  // A started voice runs until it is stopped or the test clears its flag; it never ends by itself.
  calls.start = [](console::AudioVoice* v, uint32_t) {
    ++active_fake->starts;
    active_fake->running[v] = true;
    return console::kAudioOk;
  };
  calls.stopNow = [](console::AudioVoice* v) {
    ++active_fake->stops;
    active_fake->running[v] = false;
    return console::kAudioOk;
  };
  calls.getState = [](console::AudioVoice* v, console::AudioVoiceState* state) {
    state->flags = active_fake->running[v] ? console::kVoiceStateRunning : 0;
    return console::kAudioOk;
  };
  calls.queryCount = [](console::AudioVoice*) { return active_fake->playCount; };
  calls.setPitch = [](console::AudioVoice*, float) { return console::kAudioOk; };
  calls.setVolume = [](console::AudioVoice* v, float volume) {
    active_fake->volume[v] = volume;
    return console::kAudioOk;
  };
  // The destinations and map entries are copied, because the caller's arrays may be gone when the
  // test looks at them.
  calls.setOutputMapping = [](console::AudioVoice* v, const console::VoiceOutput* output) {
    MappingCall call{v, {}, {}};
    for (uint32_t i = 0; i < output->entry_count; ++i) {
      const console::ChannelMap* map = output->entries[i].channel_map;
      call.destinations.push_back(output->entries[i].destination);
      call.maps.emplace_back(map->entries, map->entries + map->entry_count);
    }
    active_fake->mappings.push_back(call);
    return console::kAudioOk;
  };
  calls.release = [](console::AudioVoice*) {
    ++active_fake->releases;
    return console::kAudioOk;
  };
  return calls;
}

}  // namespace

void VoiceKindTest::SetUp() {
  static FakeAudio fake;
  fake = FakeAudio();
  active_fake = &fake;
  SetSoundPlatformCalls(FakeCalls());
  InitSoundGlobals();
  // Set after InitSoundGlobals, which would clear both pointers again.
  SoundGlobals().masterGroup = &group_;
  SoundGlobals().waveBanks = &waves_;
  SoundNodeKindTuning rounding;
  rounding.roundingOffset = 0.5f;
  SetSoundNodeKindTuning(rounding);
  SubmixTuning tuning;
  tuning.gainThreshold = 0.01f;
  SetSubmixTuning(tuning);
  // One wave bank, found by the empty name the players are loaded with here: entries 0 and
  // 1 mono, entry 2 stereo.
  auto waves = std::make_unique<WaveBank>(&waves_);
  waves->waveData = waveData_;
  for (uint32_t i = 0; i < 3; ++i) {
    auto entry = std::make_unique<WaveEntry>();
    entry->bank = waves.get();
    entry->index = i;
    // Entries start at 0, 1024 and 2048, so the last ends at 3048, inside the 4096 bytes of wave
    // data.
    entry->offset = 1024 * i;
    entry->length = 1000;
    entry->type = console::kSampleTypePcm;
    entry->channels = i == 2 ? 2 : 1;
    entry->rate = 48000;
    waves->entries.push_back(std::move(entry));
  }
  // Moving the unique_ptr does not move the bank itself, so the entries' pointers back to it stay
  // good.
  waves_.banks.push_back(std::move(waves));
  ResetBank();
}

void VoiceKindTest::ResetBank() {
  DestroySoundBank(bank_);
  GrowArraySetSize(bank_.nodes, 16);
  bank_.variableBlockSize = 1024;
  bank_.variableBlock = new uint8_t[1024]();
  bank_.emitterBlock = bank_.variableBlock;
  // The new block is zeroed, so the base pitch has to be written to be 1.
  StoreBeFloat(bank_.variableBlock + kBankPitchBaseOffset, 1.0f);
}

void VoiceKindTest::TearDown() {
  DestroySoundBank(bank_);
  // Takes the head anew each time, so the loop relies on DestroySound unlinking the sound.
  while (group_.head != nullptr) {
    DestroySound(group_, group_.head);
  }
  InitSoundGlobals();
  SetSoundPlatformCalls(SoundPlatformCalls());
  // Cleared last: a voice released during the steps above still counts itself in the fake.
  active_fake = nullptr;
}

FakeAudio& VoiceKindTest::audio() {
  return *active_fake;
}

void VoiceKindTest::Constant(uint32_t index, float value) {
  Place<ConstantNode>(index).value = value;
}

// The slot `from` must already hold a group node. The target index is just stored, so its node may
// be placed later.
void VoiceKindTest::Link(uint32_t from, int16_t to, int16_t selector) {
  SoundGroupNode& group = Group(from);
  GrowArraySetSize(group.children, group.children.count + 1);
  group.children[group.children.count - 1] = new GroupChildEntry{to, selector};
}

// Bytes not named stay 0, which in an index field means node 0, so a caller has to write 0xFFFF
// for no node. Each field must fit within `size`.
Bytes WavePlayerRecord(uint32_t size, std::initializer_list<std::pair<uint32_t, Bytes>> fields) {
  Bytes record(size, 0);
  for (const auto& [offset, bytes] : fields) {
    std::memcpy(record.data() + offset, bytes.data(), bytes.size());
  }
  return record;
}

}  // namespace starvane::sound::test
