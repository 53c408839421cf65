// Packet playback with and without loops, in place from the PCM bytes.
#include "console/audio/pcm_format.h"
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

using PacketPlaybackTest = AudioTest;

// Distinct, exactly representable sample values: frame i holds (i + 1) / 1024.
std::vector<float> Ramp(uint32_t frames) {
  // Each value is a multiple of 32 / 32768, so it is exact as a 16-bit sample too, up to frame
  // 1022. No value is zero, which keeps every ramp frame distinct from silence.
  std::vector<float> samples(frames);
  for (uint32_t i = 0; i < frames; ++i) {
    samples[i] = static_cast<float>(i + 1) / 1024.0f;
  }
  return samples;
}

TEST_F(PacketPlaybackTest, PacketsPlayOnceOrLoopAsAsked) {
  struct Case {
    const char* what;
    uint32_t frames, loop_count, loop_start, loop_frames;
    std::vector<uint32_t> expected_prefix;  // frames heard, in order, before silence
    bool loops_forever;
  };
  // Half-open, like the loops: a loop that starts at 20 and is 30 frames long ends before frame
  // 50.
  auto range = [](uint32_t from, uint32_t to) {
    std::vector<uint32_t> frames;
    for (uint32_t i = from; i < to; ++i) {
      frames.push_back(i);
    }
    return frames;
  };
  auto join = [](std::vector<std::vector<uint32_t>> parts) {
    std::vector<uint32_t> all;
    for (auto& part : parts) {
      all.insert(all.end(), part.begin(), part.end());
    }
    return all;
  };
  // A loop count is the number of repeats after the first pass. With a count of 2, frames 20 to 49
  // are heard three times, so 50 + 30 + 30 + 30 = 140 frames come before silence.
  const Case cases[] = {
      {"one shot", 300, 0, 0, 0, range(0, 300), false},
      {"counted loop, then the tail", 80, 2, 20, 30,
       join({range(0, 50), range(20, 50), range(20, 50), range(50, 80)}), false},
      {"endless loop", 100, kLoopForever, 40, 60, join({range(0, 100), range(40, 100)}), true},
  };
  for (const Case& c : cases) {
    AudioVoice* voice = MakeSource(1);
    Route(voice, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
    std::vector<float> ramp = Ramp(c.frames);
    Play(voice, ramp, 1, c.loop_count, c.loop_start, c.loop_frames);
    std::vector<float> left = ChannelOf(Render(512), kAudioMaxChannels, kiln::audio::kFrontLeft);
    for (size_t n = 0; n < c.expected_prefix.size(); ++n) {
      ASSERT_EQ(left[n], ramp[c.expected_prefix[n]]) << c.what << ", sample " << n;
    }
    if (c.loops_forever) {
      for (size_t n = c.expected_prefix.size(); n < left.size(); ++n) {
        // The first jump back comes after frame 99, at sample 100, and the loop is 60 frames long.
        // Sample 160 gives 40 + 0, sample 219 gives frame 99, and sample 220 is back at frame 40.
        ASSERT_EQ(left[n], ramp[40 + (n - 100) % 60]) << c.what << ", sample " << n;
      }
    } else {
      for (size_t n = c.expected_prefix.size(); n < left.size(); ++n) {
        ASSERT_EQ(left[n], 0.0f) << c.what << ", sample " << n;
      }
    }
    AudioVoiceState state;
    AudioVoiceGetState(voice, &state);
    // A voice that has run out of data must have stopped by itself, while the endless loop must
    // still be running.
    EXPECT_EQ((state.flags & kVoiceStateRunning) != 0, c.loops_forever) << c.what;
  }
}

TEST_F(PacketPlaybackTest, SamplesAreBigEndianAndChannelsInterleaved) {
  AudioVoice* voice = MakeSource(2);
  // Frame 0: left 0x4000 (0.5), right 0xE000 (-0.25); the same bytes swapped would be
  // 64 / 32768 and 224 / 32768.
  std::vector<uint8_t> pcm = {0x40, 0x00, 0xE0, 0x00};
  // Four bytes are one stereo frame of two 16-bit samples. The voice is not routed, so this also
  // relies on the default output passing left and right on at full level.
  WavePacket packet{pcm.data(), 4};
  ASSERT_EQ(AudioVoiceSubmitPacket(voice, &packet, 1), kAudioOk);
  ASSERT_EQ(AudioVoiceStart(voice, 0), kAudioOk);
  std::vector<float> mix = Render(256);
  EXPECT_EQ(mix[kiln::audio::kFrontLeft], 0.5f);
  EXPECT_EQ(mix[kiln::audio::kFrontRight], -0.25f);
  EXPECT_EQ(DecodePcmSample(pcm.data()), 0.5f);
}

TEST_F(PacketPlaybackTest, VolumeChangesRampAcrossOneFrame) {
  AudioVoice* voice = MakeSource(1);
  Route(voice, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
  Play(voice, std::vector<float>(4096, 0.5f), 1);
  // One whole frame at the old volume, so that the change below has a settled level to start from.
  std::vector<float> before = ChannelOf(Render(256), kAudioMaxChannels, 0);
  EXPECT_EQ(before[255], 0.5f);
  ASSERT_EQ(AudioVoiceSetVolume(voice, 0.0f), kAudioOk);
  std::vector<float> ramp = ChannelOf(Render(512), kAudioMaxChannels, 0);
  // The volume falls in 256 equal steps, the first of them already on sample 0. Sample 127 has
  // taken 128 steps, giving 0.5 * (1 - 128 / 256) = 0.25, and sample 255 has taken them all and is
  // exactly zero.
  EXPECT_NEAR(ramp[127], 0.25f, 1e-6f) << "half way down in mid-frame";
  EXPECT_GT(ramp[0], ramp[200]);
  EXPECT_EQ(ramp[255], 0.0f);
  EXPECT_EQ(ramp[300], 0.0f);
  EXPECT_EQ(AudioVoiceSetVolume(voice, std::nanf("")), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceSetVolume(voice, INFINITY), kAudioInvalidArgument);
}

TEST_F(PacketPlaybackTest, AVoiceStartsAtTheVolumeSetWithItsStart) {
  AudioVoice* voice = MakeSource(1);
  Route(voice, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
  Render(256);  // silent at the default volume
  Play(voice, std::vector<float>(4096, 0.5f), 1);
  // Set after Play but before the next Render, so the start and the volume fall into the same
  // frame. A ramp from the default volume would make the first samples audible.
  ASSERT_EQ(AudioVoiceSetVolume(voice, 0.0f), kAudioOk);
  std::vector<float> started = ChannelOf(Render(256), kAudioMaxChannels, 0);
  EXPECT_EQ(started, std::vector<float>(256, 0.0f)) << "no ramp down from the idle volume";
  ASSERT_EQ(AudioVoiceStopNow(voice), kAudioOk);
  // The stopped voice passes a frame at volume 0, which gives a wrong ramp something to start
  // from. The volume then applies in full from the first sample, 0.5 * 0.5 = 0.25, where a ramp up
  // from 0 would begin near 0.001.
  Render(256);
  ASSERT_EQ(AudioVoiceSetVolume(voice, 0.5f), kAudioOk);
  Play(voice, std::vector<float>(4096, 0.5f), 1);
  std::vector<float> again = ChannelOf(Render(256), kAudioMaxChannels, 0);
  EXPECT_EQ(again[0], 0.25f) << "no ramp up from the volume it stopped at";
}

TEST_F(PacketPlaybackTest, ANewVoicePlaysIntoTheMasterMix) {
  AudioVoice* mono = MakeSource(1);
  // Exactly one frame of data, so the mono voice has nothing left to add to the six-channel mix
  // rendered later.
  Play(mono, std::vector<float>(256, 0.5f), 1);
  std::vector<float> mix = Render(256);
  EXPECT_FLOAT_EQ(mix[kiln::audio::kFrontLeft], 0.5f * kMonoDefaultLevel);
  EXPECT_FLOAT_EQ(mix[kiln::audio::kFrontRight], 0.5f * kMonoDefaultLevel);
  for (uint32_t channel = 2; channel < kAudioMaxChannels; ++channel) {
    EXPECT_EQ(mix[channel], 0.0f);
  }
  AudioVoice* six = MakeSource(6);
  // Six different levels, so that two swapped channels would show. Values such as 0.1 fall between
  // 16-bit steps of about 0.00003, hence the tolerance in the comparison.
  std::vector<float> frame = {0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f};
  std::vector<float> samples;
  for (int i = 0; i < 256; ++i) {
    samples.insert(samples.end(), frame.begin(), frame.end());
  }
  Play(six, samples, 6);
  mix = Render(256);
  for (uint32_t channel = 0; channel < kAudioMaxChannels; ++channel) {
    EXPECT_NEAR(mix[channel], frame[channel], 1e-4f) << channel;
  }
}

}  // namespace
}  // namespace console::testing
