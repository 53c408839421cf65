// Sounds: one playable sound on one source voice of the audio library, kept in a voice
// group that the sound tick services; and the submix voices of the sound banks with their
// fixed output levels and 3-D routing. Every voice runs at 48000 Hz. All of it runs under
// the sound lock.
#pragma once

#include <array>
#include <cstdint>

#include "console/audio/audio_types.h"
#include "sound/engine/wave_bank.h"

namespace starvane {

struct Sound {
  Sound* prev = nullptr;
  Sound* next = nullptr;
  uint8_t changed = 0;            // set each time a volume is applied
  float pitch = 1.0f;             // the ratio last computed: rateRatio times the caller's factor
  float volume = 1.0f;            // the volume last applied
  float rateRatio = 1.0f;         // the wave's rate over the voice's rate
  float auxiliary = 0.0f;         // written by the wave players; nothing reads it
  const uint8_t* data = nullptr;  // the wave data being played, inside its bank's image
  uint32_t length = 0;
  uint32_t voiceRate = 0;  // 48000 once the voice is created
  uint32_t type = 0;       // sample type the voice was created for
  uint32_t channels = 0;
  uint8_t loop = 0;
  uint8_t running = 0;  // at the last SoundIsPlaying
  console::AudioVoice* voice = nullptr;
};

struct VoiceGroup {
  uint32_t runningCount = 0;  // Sounds whose voice ran at the last service
  uint32_t soundCount = 0;
  uint32_t submixCount = 0;  // submix voices made (counted on the master group)
  Sound* head = nullptr;
  Sound* tail = nullptr;
};

struct SubmixVoiceHolder {
  console::AudioVoice* voice = nullptr;
  uint32_t channels = 0;  // 1 or 6
};

// Creates a Sound with its source voice, appended to the group. `rate` is not used: the
// voice always runs at 48000 Hz.
Sound* CreateSound(VoiceGroup& group, uint32_t rate, uint32_t type, uint32_t channels);
// (Re)creates the Sound's source voice.
void CreateSourceVoice(Sound& sound, uint32_t type, uint32_t channels);
// Unlinks the Sound, releases its voice and frees it; null is ignored.
void DestroySound(VoiceGroup& group, Sound* sound);

// Plays one entry on the Sound: stops what the voice played and submits one packet,
// looping over the whole wave (PCM) or the entry's loop region (compressed) when `loop` is
// set. An entry whose sample type or channel count differs from the voice's, or whose
// packet the library would refuse (a partial last frame, a loop outside the data), stays
// silent; each such wave is logged once, naming its bank, its entry and the fault.
// `startValue` is not used.
void PlayWave(Sound& sound, const WaveEntry& entry, uint8_t loop, float volume, float factor,
              float startValue);
// Logs the summary of the waves that cannot play counted and not yet summed up, if any: the
// run's end owes it. Needs no sound lock.
void SumUpUnplayableWaves();
void SetSoundVolume(Sound& sound, float volume);
// A pitch factor relative to the wave's own rate; an unchanged ratio calls nothing.
void SetSoundPitch(Sound& sound, float factor);
bool SoundIsPlaying(Sound& sound);
// The library's play count of the voice; 0 without a voice.
uint32_t GetSoundPlayPosition(const Sound& sound);
// Stops a running voice at once; the Sound keeps its voice and data.
void StopSound(Sound& sound);

// Counts the running voices of the master group.
void UpdateVoiceGroup(VoiceGroup& group);

// Creates a submix voice into the holder at submix stage `depth`.
void CreateSubmixVoice(SubmixVoiceHolder& holder, const console::EffectChain* chain, uint8_t depth,
                       uint32_t channels);
// Releases the holder's voice; an empty holder stays unchanged.
void ReleaseSoundVoice(SubmixVoiceHolder& holder);
// A fixed output mapping of six entries into the voice's default output. Without a table:
// a mono voice feeds all six speakers at 1.0, a six-channel voice channel i to speaker i.
void SetSoundOutputLevels(const SubmixVoiceHolder& holder,
                          const std::array<console::ChannelMapEntry, 6>* table);
// Per-speaker levels from the 3-D model: the pairs (0, 1), (2, 3), (4, 5) of `values` go
// to output channels (0, 1), (4, 5), (2, 3).
void SetSoundRouting(const SubmixVoiceHolder& holder, const std::array<float, 6>& values);

}  // namespace starvane
