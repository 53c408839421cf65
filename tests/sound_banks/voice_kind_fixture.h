// A bank of hand-placed nodes over a fake audio library, for the tests of the wave player
// and submix kinds: voices are handles whose running state the test sets, and every volume
// and output mapping call is kept with what it passed.
#pragma once

#include <cstdint>
#include <map>
#include <vector>

#include <gtest/gtest.h>

#include "console/audio/audio_types.h"
#include "sound/banks/node_builders.h"
#include "sound/banks/sound_bank.h"
#include "sound/banks/sound_node.h"
#include "sound/engine/sound_voice.h"
#include "sound/engine/wave_bank.h"
#include "tests/sound_banks/bank_image.h"
#include "tests/sound_banks/memory_files.h"

namespace starvane::sound::test {

struct MappingCall {
  console::AudioVoice* voice;
  std::vector<console::AudioVoice*> destinations;
  std::vector<std::vector<console::ChannelMapEntry>> maps;
};

struct FakeAudio {
  std::map<console::AudioVoice*, bool> running;
  std::map<console::AudioVoice*, float> volume;  // the last volume set
  std::vector<console::SubmixVoiceDescription> submixes;
  std::vector<MappingCall> mappings;
  uint32_t starts = 0;
  uint32_t stops = 0;
  uint32_t releases = 0;
  uint32_t playCount = 0;  // the play position every voice reports
};

class VoiceKindTest : public ::testing::Test {
 protected:
  void SetUp() override;
  void TearDown() override;

  FakeAudio& audio();
  // Destroys every node and starts an empty table and variable block.
  void ResetBank();

  // Constructs a T into node-table slot `index`, its bank set.
  template <typename T>
  T& Place(uint32_t index) {
    T* node = static_cast<T*>(CreatePoolNode<T>(pool_));
    bank_.nodes[index] = node;
    if constexpr (std::is_base_of_v<SoundGroupNode, T>) {
      node->bank = &bank_;
    }
    return *node;
  }
  void Constant(uint32_t index, float value);
  // Appends a child entry {to, selector} to group `from`.
  void Link(uint32_t from, int16_t to, int16_t selector = -1);
  SoundGroupNode& Group(uint32_t index) { return *bank_.nodes[index]->AsGroup(); }
  // The voice of Sound `sound`, running or ended.
  void SetRunning(const Sound* sound, bool running) { audio().running[sound->voice] = running; }
  uint8_t* Slot(uint32_t offset) { return VariableSlot(bank_, offset); }

  PagePool pool_;
  SoundBank bank_{pool_};
  VoiceGroup group_;
  WaveBankList waves_;
  uint8_t waveData_[4096] = {};
};

// A wave player record: `size` bytes, the fields given as {offset, big-endian bytes}.
Bytes WavePlayerRecord(uint32_t size, std::initializer_list<std::pair<uint32_t, Bytes>> fields);

}  // namespace starvane::sound::test
