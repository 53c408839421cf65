/*
 * Checks wave packets, converts them from bytes to frames and renders them one mixer frame at a
 * time. PreparePacket relies on FindPacketFault to refuse bad lengths and loops, and
 * RenderSourceFrame relies on that in turn: it divides by the loop length and reads the data
 * without checking them again. The state between frames is the voice's 32.32 position and the
 * packet's remaining loops. Compressed packets skip the frame arithmetic and render as silence.
 */
#include "console/audio/source_playback.h"

#include <algorithm>

#include "console/audio/pcm_format.h"
#include "kiln/logging/logging.h"

namespace console::audio {
namespace {

// One whole frame in the 32.32 format of position and step.
constexpr uint64_t kOne = uint64_t{1} << 32;

// Sample `channel` of a frame as heard: past the loop end while loops remain it wraps
// into the loop; outside the data it is silence.
float SampleAt(const Packet& packet, uint8_t channels, int64_t frame, uint8_t channel) {
  // Interpolation looks up to two frames ahead, so it can cross the loop end before the position
  // does. With a loop from 10 to 20, frame 21 reads 10 + 11 % 10 = 11.
  if (packet.loops_left != 0 && frame >= packet.loop_end) {
    frame = packet.loop_begin + (frame - packet.loop_begin) % (packet.loop_end - packet.loop_begin);
  }
  if (frame < 0 || frame >= packet.frames) {
    return 0.0f;
  }
  return DecodePcmSample(packet.data +
                         (static_cast<size_t>(frame) * channels + channel) * kPcmBytesPerSample);
}

// Cubic through `at` (t = 0) and `after` (t = 1), with the slope at each taken as half the
// difference of its two neighbours. This keeps the curve smooth from one segment to the next.
float Hermite(float before, float at, float after, float next, float t) {
  float c1 = 0.5f * (after - before);
  float c2 = before - 2.5f * at + 2.0f * after - 0.5f * next;
  float c3 = 0.5f * (next - before) + 1.5f * (at - after);
  return ((c3 * t + c2) * t + c1) * t + at;
}

}  // namespace

std::optional<PacketFault> FindPacketFault(const WavePacket& packet, uint32_t channels,
                                           bool compressed) {
  // Null data with a length of 0 passes: as PCM it has no frames, so nothing is read through the
  // pointer.
  if (packet.data == nullptr && packet.length > 0) {
    return PacketFault{"no data for a length of", packet.length};
  }
  if (compressed) {
    return std::nullopt;
  }
  const uint32_t frame_bytes = channels * kPcmBytesPerSample;
  if (packet.length % frame_bytes != 0) {
    return PacketFault{"the length is not a whole number of frames", packet.length};
  }
  if (packet.loop_count != 0) {
    // Summed in 64 bits because a 32-bit sum could wrap and look valid: 0xFFFFFFFC + 8 would
    // become 4.
    const uint64_t loop_end = uint64_t{packet.loop_start} + packet.loop_length;
    if (packet.loop_length == 0 || loop_end > packet.length) {
      return PacketFault{"the loop does not lie inside the data; its length is",
                         packet.loop_length};
    }
    // Whole frames and a non-zero length together leave loop_end at least one frame after
    // loop_begin. Otherwise the modulo in SampleAt could divide by zero and the wrap in
    // RenderSourceFrame might not end.
    if (packet.loop_start % frame_bytes != 0 || packet.loop_length % frame_bytes != 0) {
      return PacketFault{"the loop is not a whole number of frames; it starts at",
                         packet.loop_start};
    }
  }
  return std::nullopt;
}

int32_t PreparePacket(const SourceVoice& voice, const WavePacket& packet, Packet* out) {
  if (const std::optional<PacketFault> fault =
          FindPacketFault(packet, voice.channels(), voice.compressed())) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"), "Wave packet refused: {} ({})", fault->what,
                  fault->value);
    return kAudioInvalidArgument;
  }
  Packet prepared;
  prepared.data = packet.data;
  prepared.loops_left = packet.loop_count;
  if (voice.compressed()) {
    prepared.compressed = true;
    *out = prepared;
    return kAudioOk;
  }
  const uint32_t frame_bytes = voice.channels() * kPcmBytesPerSample;
  prepared.frames = packet.length / frame_bytes;
  if (packet.loop_count != 0) {
    prepared.loop_begin = packet.loop_start / frame_bytes;
    prepared.loop_end = (packet.loop_start + packet.loop_length) / frame_bytes;
  }
  *out = prepared;
  return kAudioOk;
}

// Clearing both flags means the voice needs a new packet and a new start before it sounds again.
// The pitch step is kept.
void StopSource(SourceVoice& voice) {
  voice.started = false;
  voice.has_packet = false;
  voice.position = 0;
}

void RenderSourceFrame(SourceVoice& voice, float* out) {
  uint8_t channels = voice.channels();
  std::fill_n(out, static_cast<size_t>(channels) * kAudioFrameSamples, 0.0f);
  if (!voice.running()) {
    return;
  }
  Packet& packet = voice.packet;
  if (packet.compressed) {
    // Not decoded: a one-shot is over after one frame of silence, a loop goes on.
    if (packet.loops_left == 0) {
      StopSource(voice);
    }
    return;
  }
  for (uint32_t n = 0; n < kAudioFrameSamples; ++n) {
    int64_t frame = static_cast<int64_t>(voice.position >> 32);
    // A loop, not a single test, because a large step can pass the end of a short loop more than
    // once per sample; each pass uses up one repeat. Only whole frames are subtracted, so the
    // fraction survives: in a loop from 10 to 20, 21.5 becomes 11.5.
    while (packet.loops_left != 0 && frame >= packet.loop_end) {
      voice.position -= static_cast<uint64_t>(packet.loop_end - packet.loop_begin) << 32;
      if (packet.loops_left != kLoopForever) {
        --packet.loops_left;
      }
      frame = static_cast<int64_t>(voice.position >> 32);
    }
    // The rest of the output is already silence from the fill above.
    if (frame >= packet.frames) {
      break;
    }
    auto fraction = static_cast<uint32_t>(voice.position);
    for (uint8_t channel = 0; channel < channels; ++channel) {
      float sample;
      // The curve would return this same sample at t = 0, so a step of exactly one frame starting
      // from 0 copies the data unchanged and skips three reads.
      if (fraction == 0) {
        sample = SampleAt(packet, channels, frame, channel);
      } else {
        float t = static_cast<float>(fraction) / static_cast<float>(kOne);
        sample = Hermite(SampleAt(packet, channels, frame - 1, channel),
                         SampleAt(packet, channels, frame, channel),
                         SampleAt(packet, channels, frame + 1, channel),
                         SampleAt(packet, channels, frame + 2, channel), t);
      }
      out[channel * kAudioFrameSamples + n] = sample;
    }
    voice.position += voice.step;
  }
  // Tested after the loop so that a packet ending exactly on the frame boundary stops now, not a
  // frame later. With repeats left, a position past the end is wrapped by the next call instead.
  if (packet.loops_left == 0 && (voice.position >> 32) >= packet.frames) {
    StopSource(voice);
  }
}

}  // namespace console::audio
