// What the two wave player kinds share: the gate, the volume and pitch a sound takes from
// the node graph, the wave entry a start plays, and the destinations they feed.
#pragma once

#include <cstdint>

#include "sound/banks/sound_node.h"

namespace starvane {
struct Sound;
struct WaveEntry;
}  // namespace starvane

namespace starvane::sound {

// A sound's gate and limit and the volume and pitch the graph asks for.
struct PlayerLevels {
  float gate;
  float limit;
  float volume;
  float pitch;
};

class WavePlayerNode : public SoundGroupNode {
 public:
  // Places the destinations after the player and sizes them for its sounds; the players
  // make no voice here, their Sounds exist from loading.
  void CreateVoices() override;
  uint32_t GetChannelCount() override { return channelCount; }

  uint32_t variableOffset = 0;
  int32_t waveBankIndex = -1;
  uint32_t waveEntryIndex = 0;
  uint32_t channelCount = 0;
  int16_t waveSelectNode = -1;
  int16_t volumeNode = -1;
  int16_t pitchNode = -1;
  int16_t secondVolumeNode = -1;
  int16_t secondPitchNode = -1;
  int16_t gateNode = -1;
  int16_t gateLimitNode = -1;
  float gateDefault = 0.0f;
  uint32_t playingCount = 0;  // sounds found running by the last update

  // Loading: the bank, the variable offset, the name and the wave bank named at
  // `bank_name_at`; then `count` Sounds for the loaded entry's sample type.
  void LoadCommonFields(const uint8_t* data, SoundBank& owner, uint32_t offset,
                        uint32_t bank_name_at);
  void CreateSounds(Sound** out, uint32_t count) const;

 protected:
  virtual void SizeDestinations() = 0;

  uint8_t& State() const;
  // Gate, limit, then the volume and pitch factors; each node is asked once.
  PlayerLevels ReadLevels() const;
  // The entry a start plays once the wave select has chosen; null when the wave bank or the
  // entry does not exist (logged once per node), and the start is then skipped.
  const WaveEntry* StartEntry();
  // The entry the node was loaded with, which gives its Sounds their sample type.
  const WaveEntry* LoadedEntry() const;
  void ActivateDestinations();
  void DeactivateDestinations();
  // The routing built for the destinations, on the Sound's voice.
  void MapOutputs(const Sound& sound) const;
  void AddRunningSounds(uint32_t count) const;

 private:
  bool missingEntryLogged_ = false;
};

}  // namespace starvane::sound
