// The packed banks through the real parser and the game's sound interface, over an audio
// library that records: every bound cue id, once requested and given three bank updates,
// has started the wave this table names on the player it names, and has ended.
#include <cstring>
#include <map>
#include <span>
#include <string>
#include <vector>

#include <gtest/gtest.h>

#include "sound/banks/cue.h"
#include "sound/banks/kinds/multi_wave_player.h"
#include "sound/banks/kinds/single_wave_player.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_system.h"
#include "sound/engine/sound_system_state.h"
#include "tests/sound_banks/title_sound.h"
#include "tools/pack/sound_bank_step.h"

namespace starvane::sound::test {
namespace {

// Swaps the audio calls for recorders, starts the game's sound system on the packed banks and
// requests each cue in a table. The recorders keep, per voice handle, whether it runs, whether it
// has started and the data of its last packet. After three updates the test finds each expected
// player by name and compares its voices' data with the address of the expected wave in the loaded
// bank. The voice map is shared by the recorders and the test, which clears its flags between
// cues. The recorders must be installed before the sound system starts.
struct RecordedVoice {
  bool running = false;
  bool started = false;           // since the test last cleared it
  const uint8_t* data = nullptr;  // of the last packet
};

std::map<console::AudioVoice*, RecordedVoice> voices;
// Handles are made-up numbers used only as map keys and never dereferenced. The first is 0x1010,
// and SetUp does not reset the counter, so no handle returns in a later test.
uintptr_t nextVoice = 0x1000;

console::AudioVoice* NewVoice() {
  auto* voice = reinterpret_cast<console::AudioVoice*>(nextVoice += 0x10);
  voices[voice] = {};
  return voice;
}

// The audio calls record; the file calls stay the console's, on the packed game data.
SoundPlatformCalls RecordingCalls() {
  SoundPlatformCalls calls;
  calls.audioInitialize = [](const console::AudioInitRecord*) { return console::kAudioOk; };
  calls.createSourceVoice = [](const console::SourceVoiceDescription*, console::AudioVoice** v) {
    *v = NewVoice();
    return console::kAudioOk;
  };
  calls.createSubmixVoice = [](const console::SubmixVoiceDescription*, console::AudioVoice** v) {
    *v = NewVoice();
    return console::kAudioOk;
  };
  calls.submitPacket = [](console::AudioVoice* v, const console::WavePacket* packet, uint32_t) {
    voices[v].data = packet->data;
    return console::kAudioOk;
  };
  calls.start = [](console::AudioVoice* v, uint32_t) {
    // The running flag follows start and stop, while started stays set until the test clears it,
    // so a sound that has already stopped still counts as started.
    voices[v].started = voices[v].running = true;
    return console::kAudioOk;
  };
  calls.stopNow = [](console::AudioVoice* v) {
    voices[v].running = false;
    return console::kAudioOk;
  };
  calls.getState = [](console::AudioVoice* v, console::AudioVoiceState* state) {
    // Nothing is really played, so no voice finishes by itself: it reports running until stopNow
    // or the test clears the flag.
    state->flags = voices[v].running ? console::kVoiceStateRunning : 0;
    return console::kAudioOk;
  };
  calls.queryCount = [](console::AudioVoice*) { return 0u; };
  calls.setPitch = [](console::AudioVoice*, float) { return console::kAudioOk; };
  calls.setVolume = [](console::AudioVoice*, float) { return console::kAudioOk; };
  calls.setOutputMapping = [](console::AudioVoice*, const console::VoiceOutput*) {
    return console::kAudioOk;
  };
  calls.setOutputRouting = [](console::AudioVoice*, const console::OutputRouting*) {
    return console::kAudioOk;
  };
  calls.release = [](console::AudioVoice*) { return console::kAudioOk; };
  return calls;
}

// One expected start: the name of the player node, the wave bank and the recipe entry within that
// bank.
struct Started {
  std::string player;
  std::string wave_bank;
  std::string entry;
};

// A cue can start several players at once: id 37 expects eight and id 62 six.
struct CueRow {
  int32_t id;
  std::vector<Started> started;
};

// A one-shot player is named after its cue and plays the sfx wave of the cue's name.
std::vector<Started> OneShot(const std::string& cue) {
  return {{cue + "_sound", "sfx", cue}};
}

// Reads the cue names from the running sound system, so it may be called only after SetUp has
// started it. Ids 10 and 49 have no row; 32, 33, 37 and 62 are added by hand because their players
// do not follow the one-shot naming.
std::vector<CueRow> Table() {
  std::vector<CueRow> rows;
  for (int32_t id : {0,  1,  2,  3,  4,  5,  6,  7,  8,  9,  11, 12, 13, 14, 15, 16, 17, 18, 19,
                     20, 21, 22, 23, 24, 25, 26, 27, 28, 29, 30, 31, 34, 35, 36, 38, 39, 40, 41,
                     42, 43, 44, 45, 46, 47, 48, 50, 51, 52, 53, 54, 55, 56, 57, 58, 59, 60, 61}) {
    rows.push_back({id, OneShot(SoundSystem().tuning.names.cues[static_cast<size_t>(id)])});
  }
  rows.push_back({32, {{"music_front", "music", "music_front_end"}}});
  rows.push_back({33, {{"music_game", "music", "music_game"}}});
  rows.push_back({37,
                  {{"thrust_loop", "sfx", "loop_thrust"},
                   {"hopper_buzz", "sfx", "loop_hopper_buzz"},
                   {"owner_hum_0", "sfx", "loop_owner_hum"},
                   {"owner_hum_1", "sfx", "loop_owner_hum"},
                   {"owner_hum_2", "sfx", "loop_owner_hum"},
                   {"owner_hum_3", "sfx", "loop_owner_hum"},
                   {"owner_hum_4", "sfx", "loop_owner_hum"},
                   {"music_front", "music", "music_front_end"}}});
  rows.push_back({62,
                  {{"engine_loop", "sfx", "loop_engine"},
                   {"slot_loop_0", "sfx", "loop_engine_slot"},
                   {"slot_loop_1", "sfx", "loop_engine_slot"},
                   {"slot_loop_2", "sfx", "loop_engine_slot"},
                   {"slot_loop_3", "sfx", "loop_engine_slot"},
                   {"slot_loop_4", "sfx", "loop_engine_slot"}}});
  return rows;
}

// Node slots can be null and nodes can lack a name, so both are checked before the compare.
// Returns the first match, or null.
SoundNode* NamedNode(const SoundBank& bank, const char* name) {
  for (SoundNode* node : bank.nodes) {
    if (node != nullptr && node->name != nullptr && std::strcmp(node->name, name) == 0) {
      return node;
    }
  }
  return nullptr;
}

// A view of the player's own slots: a copied vector made GCC 12 warn of freeing a
// non-heap object through the inlined one-element initialiser list.
std::span<Sound* const> SoundsOf(SoundNode* node) {
  // The span points into the node and is valid only while the node lives. Its elements may be
  // null. A node of another kind gives an empty span, so the test hears nothing and fails.
  if (auto* multi = dynamic_cast<MultiWavePlayerNode*>(node)) {
    return {multi->sounds, multi->soundCount};
  }
  if (auto* single = dynamic_cast<SingleWavePlayerNode*>(node)) {
    return {&single->sound, 1};
  }
  return {};
}

class GoldenCues : public ::testing::Test {
 protected:
  void SetUp() override {
    voices.clear();
    // Set before the sound system starts, so that the voices it creates are recorded ones.
    SetSoundPlatformCalls(RecordingCalls());
    sound_ = std::make_unique<TitleSound>();
    const std::string fault = sound_->Start(STARVANE_GAMEDATA_DIR);
    ASSERT_TRUE(fault.empty()) << fault;
    std::string error;
    ASSERT_TRUE(pack::ReadWaveCatalog(std::filesystem::path(STARVANE_DATA_DIR) / "sound", &catalog_,
                                      &error))
        << error;
  }
  void TearDown() override {
    // The sound system must go while the recorders are still in place, or the made-up handles
    // would reach the real audio library.
    sound_.reset();
    SetSoundPlatformCalls(SoundPlatformCalls());
  }

  // Where the wave data of the recipe entry lies in its loaded wave bank.
  const uint8_t* EntryData(const std::string& wave_bank, const std::string& entry) {
    // The recipe's position in the catalog serves as the wave's index in the loaded bank, so both
    // must keep the same order: the third recipe is index 2. An unknown entry name gives an index
    // one past the last recipe, and an unknown wave bank throws.
    const std::vector<pack::WaveRecipeInfo>& recipes = catalog_.at(wave_bank);
    const auto index = static_cast<uint32_t>(
        std::find_if(recipes.begin(), recipes.end(),
                     [&](const pack::WaveRecipeInfo& w) { return w.name == entry; }) -
        recipes.begin());
    WaveBankList& list = *SoundGlobals().waveBanks;
    const WaveBank& bank = *list.banks.at(static_cast<size_t>(GetWaveBank(list, wave_bank)));
    const WaveEntry* wave = GetWaveEntry(bank, index);
    return wave == nullptr ? nullptr : bank.waveData + wave->offset;
  }

  std::unique_ptr<TitleSound> sound_;
  pack::WaveCatalog catalog_;
};

TEST_F(GoldenCues, EveryBoundCueStartsItsWaveOnItsPlayerAndEnds) {
  for (const CueRow& row : Table()) {
    SCOPED_TRACE(::testing::Message() << "cue id " << row.id);
    // Ids up to 37 belong to the primary bank and ids from 38 to the secondary; this border must
    // match the one the game's cue ids use.
    const bool secondary = row.id >= 38;
    SoundBank& bank = *(secondary ? SoundSystem().secondaryBank : SoundSystem().primaryBank);
    // Only the start flags are cleared. The old data pointer may stay, because a voice counts as
    // heard only if it has also started since.
    for (auto& [voice, recorded] : voices) {
      recorded.started = false;
    }
    secondary ? PlaySecondaryCue(row.id) : PlayPrimaryCue(row.id);
    for (int update = 0; update < 3; ++update) {
      TitleSound::Frame();
    }
    // Translates the game's cue id to the cue's index in its bank; a negative value means the id
    // is not bound.
    const int16_t cue = SoundSystem().cueIds[static_cast<size_t>(row.id)];
    ASSERT_GE(cue, 0);
    EXPECT_EQ(CueState(*bank.cues[static_cast<uint32_t>(cue)])[kCuePlayRequestOffset], 0)
        << "the cue ran to its end without failing";
    for (const Started& expected : row.started) {
      SoundNode* player = NamedNode(bank, expected.player.c_str());
      ASSERT_NE(player, nullptr) << expected.player;
      const uint8_t* data = EntryData(expected.wave_bank, expected.entry);
      ASSERT_NE(data, nullptr) << expected.entry;
      bool heard = false;
      for (Sound* sound : SoundsOf(player)) {
        // One matching sound is enough, since a multi-wave player can hold several. The voice must
        // have started for this cue and its last packet must point at the expected wave.
        heard = heard || (sound != nullptr && voices[sound->voice].started &&
                          voices[sound->voice].data == data);
      }
      EXPECT_TRUE(heard) << expected.player << " started no " << expected.entry;
    }
    // Every sound ends, so the next cue finds its players idle.
    for (auto& [voice, recorded] : voices) {
      recorded.running = false;
    }
    // Gives the engine an update in which to see the voices stopped. Cues 32 and 37 both expect
    // music_front to start, so a player left running could spoil a later row.
    TitleSound::Frame();
  }
}

}  // namespace
}  // namespace starvane::sound::test
