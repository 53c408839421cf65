/*
 * Drives the audio library's source and submix voices through the PlatformCalls table. A Sound is
 * linked into a VoiceGroup by CreateSound, given waves by PlayWave, then adjusted, polled or
 * stopped until DestroySound unlinks and frees it. PlayWave checks a wave against its voice before
 * submitting it, and sends refused waves to a throttled log. Submix voices take a separate path:
 * created into a holder, mapped or routed to the speakers, and released. The master group and the
 * log throttle are shared through SoundGlobals.
 */
#include "sound/engine/sound_voice.h"

#include <fmt/format.h>

#include <cmath>
#include <optional>
#include <utility>

#include "console/audio/source_playback.h"
#include "console/kernel/clock.h"
#include "kiln/logging/logging.h"
#include "sound/engine/platform_calls.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_tuning.h"

namespace starvane {
namespace {

// Asks the library on each call, so the answer is current and does not depend on Sound::running.
bool IsRunning(console::AudioVoice* voice) {
  console::AudioVoiceState state;
  PlatformCalls().getState(voice, &state);
  return (state.flags & console::kVoiceStateRunning) != 0;
}

// The throttle's summary of `count` waves not named one by one; none for 0.
void LogUnplayableWaveSummary(uint32_t count) {
  if (count != 0) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                  "Wave banks: {} waves cannot play (not every one is named)", count);
  }
}

// A wave that cannot play is reported the first time it is played, on whatever Sound,
// through the engine's throttle; it stays silent at every play.
template <typename... Args>
void ReportUnplayableWave(const WaveEntry& entry, fmt::format_string<Args...> fault,
                          Args&&... args) {
  if (entry.faultReported) {
    return;
  }
  // Set before the throttle decides, so a wave the throttle leaves unnamed is not offered again at
  // its next play; it can then appear only in a summary count.
  entry.faultReported = true;
  const kiln::LogThrottle::Decision decision =
      SoundGlobals().waveFaultReports.Report(console::kernel::GetTickCount());
  // The summary covers earlier waves, so it is logged before the line for this one.
  LogUnplayableWaveSummary(decision.summary);
  if (decision.report) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"), "Wave {} of {} cannot play: {}", entry.index,
                  entry.bank->path, fmt::format(fault, std::forward<Args>(args)...));
  }
}

// Whether the voice can take the wave's packet; a wave it cannot take is reported.
bool VoiceTakes(const Sound& sound, const WaveEntry& entry, const console::WavePacket& packet) {
  // Type and channel count are compared first because the packet check below judges the packet by
  // the voice's format, which means something only if the wave shares it. A stereo wave on a mono
  // voice stops here.
  if (entry.type != sound.type || entry.channels != sound.channels) {
    ReportUnplayableWave(entry,
                         "it has {} channels of sample type {}, its voice {} channels of sample "
                         "type {}",
                         entry.channels, entry.type, sound.channels, sound.type);
    return false;
  }
  if (const std::optional<console::audio::PacketFault> fault = console::audio::FindPacketFault(
          packet, sound.channels, sound.type == console::kSampleTypeXma)) {
    ReportUnplayableWave(entry, "{} ({})", fault->what, fault->value);
    return false;
  }
  return true;
}

}  // namespace

// Returns a linked Sound even when the library gives it no voice, so the caller still has to pass
// it to DestroySound.
Sound* CreateSound(VoiceGroup& group, uint32_t /*rate*/, uint32_t type, uint32_t channels) {
  auto* sound = new Sound();
  sound->auxiliary = GetSoundEngineTuning().soundAuxiliary;
  CreateSourceVoice(*sound, type, channels);
  // head and tail are both null or both set: the first Sound becomes both, a later one is hung
  // behind the old tail.
  if (group.head == nullptr) {
    group.head = sound;
  } else {
    group.tail->next = sound;
    sound->prev = group.tail;
  }
  group.tail = sound;
  ++group.soundCount;
  return sound;
}

void CreateSourceVoice(Sound& sound, uint32_t type, uint32_t channels) {
  const SoundPlatformCalls& calls = PlatformCalls();
  if (sound.voice != nullptr) {
    calls.release(sound.voice);
    // Cleared before the new voice is requested, so that a failed creation cannot leave the
    // released pointer behind.
    sound.voice = nullptr;
  }
  sound.type = type;
  sound.channels = channels;
  sound.voiceRate = console::kAudioSampleRate;
  console::SourceVoiceDescription description;
  description.sample_type = static_cast<uint8_t>(type);
  description.sample_rate = console::kAudioSampleRate;
  // A compressed voice is described as one stream that carries the channels, others by a plain
  // channel count: stereo gives count 1 with stream_channels 2 for XMA, but count 2 for PCM.
  if (type == console::kSampleTypeXma) {
    description.count = 1;
    description.stream_channels = static_cast<uint8_t>(channels);
  } else {
    description.count = static_cast<uint8_t>(channels);
  }
  // A failed creation leaves the Sound without a voice, which every call passes over.
  calls.createSourceVoice(&description, &sound.voice);
}

// The Sound must belong to the given group, since that group's ends and count are the ones
// updated. Pointers to the Sound are invalid afterwards.
void DestroySound(VoiceGroup& group, Sound* sound) {
  if (sound == nullptr) {
    return;
  }
  // Both ends are moved before the neighbours are joined. For a group's only Sound, next and prev
  // are null, so head and tail both become null and the group is empty again.
  if (group.head == sound) {
    group.head = sound->next;
  }
  if (group.tail == sound) {
    group.tail = sound->prev;
  }
  if (sound->prev != nullptr) {
    sound->prev->next = sound->next;
  }
  if (sound->next != nullptr) {
    sound->next->prev = sound->prev;
  }
  if (sound->voice != nullptr) {
    PlatformCalls().release(sound->voice);
  }
  delete sound;
  --group.soundCount;
}

// Without a voice, the wave's data, length, loop flag and rate ratio are still recorded, but
// nothing is submitted and the stored volume stays as it was.
void PlayWave(Sound& sound, const WaveEntry& entry, uint8_t loop, float volume, float factor,
              float /*startValue*/) {
  const SoundPlatformCalls& calls = PlatformCalls();
  sound.data = entry.bank->waveData + entry.offset;
  sound.length = entry.length;
  sound.loop = loop;
  // The old wave is stopped before the new one is checked, so a refused wave leaves silence, not
  // the previous sound.
  if (sound.voice != nullptr) {
    calls.stopNow(sound.voice);
  }
  console::WavePacket packet;
  // Without loop, the packet keeps its default loop fields. A PCM loop spans the wave from 0 to
  // its full length, while a compressed one uses the region stored in the entry.
  if (loop != 0) {
    packet.loop_count = console::kLoopForever;
    if (entry.type == console::kSampleTypePcm) {
      packet.loop_start = 0;
      packet.loop_length = entry.length;
    } else {
      packet.loop_start = entry.loopStart;
      packet.loop_length = entry.loopLength;
      packet.loop_sub_a = entry.loopSubA;
      // The packet takes a value one above the stored one: a stored 3 is sent as 4.
      packet.loop_sub_b = static_cast<uint8_t>(entry.loopSubB + 1);
    }
  }
  // Always from this wave's rate: a ratio kept from an earlier wave of another rate would
  // play this one at the wrong speed.
  sound.rateRatio = static_cast<float>(entry.rate) / static_cast<float>(sound.voiceRate);
  packet.data = sound.data;
  packet.length = sound.length;
  if (sound.voice != nullptr) {
    // A wave the library would refuse is not submitted: the voice stays silent, stopped
    // like any voice given a new wave.
    if (VoiceTakes(sound, entry, packet)) {
      calls.submitPacket(sound.voice, &packet, 1);
      calls.start(sound.voice, 0);
    }
    // Volume is recorded and applied even when the wave was refused, so the Sound's state matches
    // its voice whatever was submitted.
    sound.volume = volume;
    calls.setVolume(sound.voice, volume);
    sound.changed = 1;
  }
  // Comes last because SetSoundPitch multiplies the factor by the rateRatio computed above for
  // this wave.
  SetSoundPitch(sound, factor);
}

void SumUpUnplayableWaves() {
  // TakeOwed hands over the count still waiting for a summary; a count of 0 logs nothing.
  LogUnplayableWaveSummary(SoundGlobals().waveFaultReports.TakeOwed());
}

void SetSoundVolume(Sound& sound, float volume) {
  if (sound.voice == nullptr) {
    return;
  }
  sound.volume = volume;
  PlatformCalls().setVolume(sound.voice, volume);
  sound.changed = 1;
}

void SetSoundPitch(Sound& sound, float factor) {
  // A 24000 Hz wave on the 48000 Hz voice has rateRatio 0.5. Factor 2 gives 1.0, whose logarithm
  // is 0, so the pitch sent is 0; factor 1 gives 0.5 and a logarithm of about -0.693, which
  // pitchScale then converts.
  const float p = sound.rateRatio * factor;
  if (p == sound.pitch || sound.voice == nullptr) {
    return;
  }
  sound.pitch = p;
  // Zero and negative ratios have no finite logarithm, so they are recorded in pitch but not sent,
  // and the voice keeps the pitch it had.
  if (p > 0.0f) {
    const float logarithm = static_cast<float>(std::log(static_cast<double>(p)));
    PlatformCalls().setPitch(sound.voice, logarithm * GetSoundEngineTuning().pitchScale);
  }
}

bool SoundIsPlaying(Sound& sound) {
  if (sound.voice == nullptr) {
    return false;
  }
  // Stores the fresh answer for later readers of running. A Sound without a voice returns above
  // and leaves the field untouched.
  sound.running = IsRunning(sound.voice) ? 1 : 0;
  return sound.running != 0;
}

uint32_t GetSoundPlayPosition(const Sound& sound) {
  return sound.voice != nullptr ? PlatformCalls().queryCount(sound.voice) : 0;
}

void StopSound(Sound& sound) {
  // The library is asked to stop only a voice it reports as running, so repeated calls do no more
  // than query the state.
  if (sound.voice != nullptr && IsRunning(sound.voice)) {
    PlatformCalls().stopNow(sound.voice);
  }
}

void UpdateVoiceGroup(VoiceGroup& /*group*/) {
  // The service always counts the master group, whichever group it is handed.
  VoiceGroup* master = SoundGlobals().masterGroup;
  if (master == nullptr) {
    return;
  }
  // Counted afresh at each service, so starts and stops in between need no bookkeeping. Sounds
  // without a voice are not counted.
  master->runningCount = 0;
  for (Sound* sound = master->head; sound != nullptr; sound = sound->next) {
    if (sound->voice != nullptr && IsRunning(sound->voice)) {
      ++master->runningCount;
    }
  }
}

// The holder should be empty: a voice already in it would be overwritten without being released.
void CreateSubmixVoice(SubmixVoiceHolder& holder, const console::EffectChain* chain, uint8_t depth,
                       uint32_t channels) {
  console::SubmixVoiceDescription description;
  description.channels = static_cast<uint8_t>(channels);
  description.sample_rate = console::kAudioSampleRate;
  description.stage = depth;
  description.effect_chain = chain;
  holder.channels = channels;
  PlatformCalls().createSubmixVoice(&description, &holder.voice);
  // submixCount is a running total of creations, not of living voices: ReleaseSoundVoice does not
  // lower it. Before a master group exists nothing is counted.
  if (VoiceGroup* master = SoundGlobals().masterGroup) {
    ++master->submixCount;
  }
}

void ReleaseSoundVoice(SubmixVoiceHolder& holder) {
  if (holder.voice != nullptr) {
    PlatformCalls().release(holder.voice);
    // Nulling the pointer makes a second release of the same holder do nothing.
    holder.voice = nullptr;
  }
}

void SetSoundOutputLevels(const SubmixVoiceHolder& holder,
                          const std::array<console::ChannelMapEntry, 6>* table) {
  std::array<console::ChannelMapEntry, 6> defaults;
  const console::ChannelMapEntry* entries = table != nullptr ? table->data() : nullptr;
  if (table == nullptr && (holder.channels == 1 || holder.channels == 6)) {
    for (uint8_t c = 0; c < 6; ++c) {
      // Each entry is source channel, speaker, level. Speaker 3 gets {0, 3, 1.0} from a mono voice
      // and {3, 3, 1.0} from a six-channel one.
      defaults[c] = {holder.channels == 1 ? uint8_t{0} : c, c, 1.0f};
    }
    entries = defaults.data();
  }
  // The output points to the destination, that to the map, and the map to the entries. They are
  // locals of this function, or the caller's table, and must stay alive until the call below
  // returns.
  const console::ChannelMap map{6, entries};
  const console::VoiceOutputEntry destination{nullptr, &map};
  const console::VoiceOutput output{1, &destination};
  PlatformCalls().setOutputMapping(holder.voice, &output);
}

void SetSoundRouting(const SubmixVoiceHolder& holder, const std::array<float, 6>& values) {
  // The rear two pairs change places: values 0.1, 0.2, 0.3, 0.4, 0.5, 0.6 reach channels 0 to 5 as
  // 0.1, 0.2, 0.5, 0.6, 0.3, 0.4.
  const std::array<console::RoutingLevel, 6> levels = {{
      {0, values[0]},
      {1, values[1]},
      {2, values[4]},
      {3, values[5]},
      {4, values[2]},
      {5, values[3]},
  }};
  const console::RoutingLevels routed{6, levels.data()};
  const console::OutputRoutingEntry first{0, &routed};
  const console::OutputRouting routing{1, &first};
  PlatformCalls().setOutputRouting(holder.voice, &routing);
}

}  // namespace starvane
