/*
 * Plays a wave on several Sounds at once, so that a new start need not cut off an earlier one.
 * Loading creates the Sounds; op 0 then picks a free one and sets the state to 1. While the state
 * is 1, each update steers the Sounds that still play, and it returns the state to 0 once none is
 * left. Op 1 stops everything and clears the state directly.
 */
#include "sound/banks/kinds/multi_wave_player.h"

#include <algorithm>
#include <cstring>

#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/group_routing.h"
#include "sound/banks/kinds/kind_support.h"
#include "sound/banks/kinds/starvation_report.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/sound_engine.h"

namespace starvane::sound {

void InitMultiWavePlayerNode(MultiWavePlayerNode& node, const uint8_t* data, SoundBank& bank,
                             uint32_t variable_offset) {
  node.LoadCommonFields(data, bank, variable_offset, 12);
  // The limit is the size of the sounds and started arrays, which the loops up to soundCount
  // index.
  node.soundCount = std::min(LoadBe32(data + 8), kMaxPlayerSounds);
  node.waveEntryIndex = LoadBe32(data + 16);
  node.channelCount = LoadBe32(data + 20);
  node.waveSelectNode = static_cast<int16_t>(LoadBe16(data + 24));
  node.volumeNode = static_cast<int16_t>(LoadBe16(data + 26));
  node.pitchNode = static_cast<int16_t>(LoadBe16(data + 28));
  node.secondVolumeNode = static_cast<int16_t>(LoadBe16(data + 30));
  node.secondPitchNode = static_cast<int16_t>(LoadBe16(data + 32));
  node.endCue = static_cast<int16_t>(LoadBe16(data + 34));
  node.gateNode = static_cast<int16_t>(LoadBe16(data + 36));
  node.gateLimitNode = static_cast<int16_t>(LoadBe16(data + 38));
  node.gateDefault = LoadBeFloat(data + 40);
  std::memset(VariableSlot(bank, variable_offset), 0, 4);
  node.CreateSounds(node.sounds, node.soundCount);
  node.lastStarted = -1;
}

uint8_t* MultiWavePlayerNode::GetVariableSlot() {
  return VariableSlot(*bank, variableOffset);
}

void MultiWavePlayerNode::ReleaseOwned(PagePool& pool) {
  // Walks the full arrays, not just soundCount entries; clearing each pointer keeps a second call
  // from destroying the same Sound twice.
  for (uint32_t i = 0; i < kMaxPlayerSounds; ++i) {
    if (sounds[i] != nullptr) {
      DestroySound(*SoundGlobals().masterGroup, sounds[i]);
      sounds[i] = nullptr;
      started[i] = 0;
    }
  }
  WavePlayerNode::ReleaseOwned(pool);
}

void MultiWavePlayerNode::SizeDestinations() {
  ForEachDestination([](SoundGroupNode& destination) { destination.SetChannelCount(1); });
}

void MultiWavePlayerNode::SetupOutputs() {
  BuildGroupOutputRouting(*this);
  for (uint32_t i = 0; i < soundCount; ++i) {
    if (sounds[i] != nullptr) {
      MapOutputs(*sounds[i]);
    }
  }
}

float MultiWavePlayerNode::GetValue() {
  const auto held =
      std::count_if(sounds, sounds + soundCount, [](Sound* s) { return s != nullptr; });
  return static_cast<float>(held);
}

void MultiWavePlayerNode::Trigger(uint16_t op) {
  if (op == 0) {
    StartOne();
  } else if (op == 1) {
    StopAll();
  }
}

// Prefers a free Sound other than the one started last. With lastStarted 0 and Sounds 0 and 2
// free, 2 is chosen; if only 0 is free, it is used again.
void MultiWavePlayerNode::StartOne() {
  int32_t chosen = -1;
  bool last_free = false;
  for (uint32_t i = 0; i < soundCount && chosen < 0; ++i) {
    if (sounds[i] == nullptr || SoundIsPlaying(*sounds[i])) {
      continue;
    }
    if (started[i] != 0) {
      DeactivateDestinations();  // the flag stays set: the update clears it
    }
    if (static_cast<int32_t>(i) == lastStarted) {
      last_free = true;
    } else {
      chosen = static_cast<int32_t>(i);
    }
  }
  if (chosen < 0 && last_free) {
    chosen = lastStarted;
  }
  if (chosen < 0) {
    ReportStarvation(name);  // every Sound is busy: the start is dropped
    return;
  }
  // Recorded before the entry is checked, so a start that finds no wave entry still moves the
  // choice on to another Sound next time.
  lastStarted = chosen;
  const WaveEntry* entry = StartEntry();
  const PlayerLevels levels = ReadLevels();
  if (entry == nullptr) {
    return;
  }
  Sound& sound = *sounds[chosen];
  ActivateDestinations();
  PlayWave(sound, *entry, 0, levels.volume, levels.pitch, 0.0f);
  // The negated test also mutes the Sound when the gate or limit is a NaN, in agreement with
  // Steer. The wave plays on at volume 0.0, so a later update can make it heard once the gate
  // allows it.
  if (!(levels.gate <= levels.limit)) {
    SetSoundVolume(sound, 0.0f);
  }
  State() = 1;
  started[chosen] = 1;
}

void MultiWavePlayerNode::StopAll() {
  // A repeated stop ends here, so the destinations are not deactivated again.
  if (State() == 0) {
    return;
  }
  for (uint32_t i = 0; i < soundCount; ++i) {
    if (sounds[i] != nullptr) {
      StopSound(*sounds[i]);
      DeactivateDestinations();
      started[i] = 0;
    }
  }
  State() = 0;
}

void MultiWavePlayerNode::Steer(Sound& sound) {
  const PlayerLevels levels = ReadLevels();
  SetSoundVolume(sound, levels.gate <= levels.limit ? levels.volume : 0.0f);
  SetSoundPitch(sound, levels.pitch);
}

void MultiWavePlayerNode::Update() {
  playingCount = 0;
  bool all_ended = true;
  if (State() == 1) {
    for (uint32_t i = 0; i < soundCount; ++i) {
      if (sounds[i] == nullptr) {
        continue;
      }
      if (!SoundIsPlaying(*sounds[i])) {
        started[i] = 0;
        continue;
      }
      Steer(*sounds[i]);
      all_ended = false;
      // A Sound that plays while its running field is 0 keeps the state at 1 but is left out of
      // the count.
      playingCount += sounds[i]->running != 0;
    }
    if (all_ended) {
      // Clearing the state makes the end cue fire once per run, since later updates skip the loop
      // until another start. StopAll clears it too, so a stopped run requests no end cue.
      State() = 0;
      RequestBankCue(*bank, endCue);
      DeactivateDestinations();
    }
  }
  AddRunningSounds(playingCount);
}

}  // namespace starvane::sound
