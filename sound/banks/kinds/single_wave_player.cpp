/*
 * Plays one looped wave on a Sound that the node holds from loading until ReleaseOwned. Op 0 sets
 * the state and starts the wave, op 1 clears it and stops the wave, and Update refreshes volume
 * and pitch in between. A start activates the destinations and a stop deactivates them, so the two
 * must stay paired: starting a playing sound or stopping a silent one leaves the destinations
 * alone.
 */
#include "sound/banks/kinds/single_wave_player.h"

#include <cstring>

#include "sound/banks/big_endian.h"
#include "sound/banks/kinds/group_routing.h"
#include "sound/banks/sound_bank.h"
#include "sound/engine/sound_engine.h"

namespace starvane::sound {

void InitSingleWavePlayerNode(SingleWavePlayerNode& node, const uint8_t* data, SoundBank& bank,
                              uint32_t variable_offset) {
  node.LoadCommonFields(data, bank, variable_offset, 8);
  node.waveEntryIndex = LoadBe32(data + 12);
  node.channelCount = LoadBe32(data + 16);
  node.waveSelectNode = static_cast<int16_t>(LoadBe16(data + 20));
  node.secondStartNode = static_cast<int16_t>(LoadBe16(data + 22));
  node.auxiliaryNode = static_cast<int16_t>(LoadBe16(data + 24));
  node.volumeNode = static_cast<int16_t>(LoadBe16(data + 26));
  node.pitchNode = static_cast<int16_t>(LoadBe16(data + 28));
  node.secondVolumeNode = static_cast<int16_t>(LoadBe16(data + 30));
  node.secondPitchNode = static_cast<int16_t>(LoadBe16(data + 32));
  node.gateNode = static_cast<int16_t>(LoadBe16(data + 34));
  node.gateLimitNode = static_cast<int16_t>(LoadBe16(data + 36));
  node.gateDefault = LoadBeFloat(data + 40);
  std::memset(VariableSlot(bank, variable_offset), 0, 2);
  node.CreateSounds(&node.sound, 1);
}

uint8_t* SingleWavePlayerNode::GetVariableSlot() {
  return VariableSlot(*bank, variableOffset);
}

void SingleWavePlayerNode::ReleaseOwned(PagePool& pool) {
  if (sound != nullptr) {
    DestroySound(*SoundGlobals().masterGroup, sound);
    sound = nullptr;
  }
  WavePlayerNode::ReleaseOwned(pool);
}

void SingleWavePlayerNode::SizeDestinations() {
  // Channel counts only grow here: for a six-channel wave a destination asking for 2 gets 6, while
  // for a stereo wave one asking for 6 keeps 6.
  const uint32_t own = channelCount;
  ForEachDestination([own](SoundGroupNode& destination) {
    const uint32_t asked = destination.GetChannelCount();
    destination.SetChannelCount(asked > own ? asked : own);
  });
}

void SingleWavePlayerNode::SetupOutputs() {
  BuildGroupOutputRouting(*this);
  if (sound != nullptr) {
    MapOutputs(*sound);
  }
}

float SingleWavePlayerNode::GetValue() {
  // The length is tested because it is the divisor; position 500 of 2000 reads 0.25.
  if (sound == nullptr || sound->length == 0) {
    return 0.0f;
  }
  return static_cast<float>(GetSoundPlayPosition(*sound)) / static_cast<float>(sound->length);
}

void SingleWavePlayerNode::Trigger(uint16_t op) {
  if (op == 0) {
    StartLoop();
  } else if (op == 1) {
    StopLoop();
  }
}

void SingleWavePlayerNode::StartLoop() {
  // The state records the request, so it becomes 1 even when there is no sound or wave to play.
  State() = 1;
  if (sound == nullptr || SoundIsPlaying(*sound)) {
    return;  // a playing loop is not restarted
  }
  const WaveEntry* entry = StartEntry();
  if (auxiliaryNode != -1) {
    sound->auxiliary = ChildValue(*bank, auxiliaryNode);
  }
  const PlayerLevels levels = ReadLevels();
  // The value is dropped, but the read itself can matter, since some nodes write their variables
  // when read, as PowerNode does.
  if (secondStartNode != -1) {
    ChildValue(*bank, secondStartNode);
  }
  if (entry == nullptr) {
    return;
  }
  PlayWave(*sound, *entry, 1, levels.volume, levels.pitch, 0.0f);
  // The negated test also silences a NaN gate or limit. Equal values start audible here, whereas
  // the strict test in Update gives them volume 0.0.
  if (!(levels.gate <= levels.limit)) {
    SetSoundVolume(*sound, 0.0f);
  }
  ForEachDestination([](SoundGroupNode& destination) {
    destination.Activate();
    destination.Update();
  });
}

void SingleWavePlayerNode::StopLoop() {
  State() = 0;
  if (sound != nullptr && SoundIsPlaying(*sound)) {
    StopSound(*sound);
    DeactivateDestinations();
  }
}

void SingleWavePlayerNode::Update() {
  playingCount = 0;
  if (sound != nullptr && SoundIsPlaying(*sound) && State() != 0) {
    playingCount += sound->running != 0;
    bool enabled = false;
    // One enabled destination is enough. With none, the volume drops to 0.0 but the sound is not
    // stopped, so the loop is not started afresh when a destination is enabled again.
    ForEachDestination(
        [&enabled](SoundGroupNode& destination) { enabled = enabled || destination.enabled != 0; });
    if (!enabled) {
      SetSoundVolume(*sound, 0.0f);
    } else {
      if (auxiliaryNode != -1) {
        sound->auxiliary = ChildValue(*bank, auxiliaryNode);
      }
      const PlayerLevels levels = ReadLevels();
      SetSoundVolume(*sound, levels.gate < levels.limit ? levels.volume : 0.0f);
      SetSoundPitch(*sound, levels.pitch);
    }
  }
  AddRunningSounds(playingCount);
}

}  // namespace starvane::sound
