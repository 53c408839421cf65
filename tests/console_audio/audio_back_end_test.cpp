// The runtime's audio back end: the ring the device callback reads, the stereo downmix,
// WAV captures, and the device, game-time and manual clocks.
#include <chrono>
#include <cstring>
#include <fstream>
#include <thread>

#include <gtest/gtest.h>

#include "kiln/audio/channel_downmix.h"
#include "kiln/audio/sample_ring.h"
#include "kiln/audio/sdl/sdl_audio_system.h"
#include "kiln/audio/wav_capture.h"
#include "kiln/chrono/frame_clock.h"
#include "output_test_support.h"
#include "tests/support/hang_guard.h"

namespace kiln::audio {
namespace {

using testing::CountingSource;

// Checks the host side of audio output from the bottom up: the sample ring, the channel downmix,
// the WAV writer, and then whole audio systems driven by each clock. The system tests attach a
// counting source and compare how many frames were pulled with how many the clock should have
// asked for. Captures are read back from disk through small helpers that pick numbers out of the
// raw bytes. A system is destroyed before its final count or capture is checked wherever rendering
// could otherwise continue or the file still be open.
std::vector<uint8_t> ReadFile(const std::filesystem::path& path) {
  std::ifstream file(path, std::ios::binary);
  return std::vector<uint8_t>((std::istreambuf_iterator<char>(file)), {});
}

// Reads a little-endian word, so bytes 12 00 00 00 in hex give 18. The top byte is widened to
// unsigned first, because shifting a value of 0x80 or more by 24 would not fit a signed int. The
// caller must make sure four bytes exist at the offset.
uint32_t U32(const std::vector<uint8_t>& bytes, size_t at) {
  return bytes[at] | bytes[at + 1] << 8 | bytes[at + 2] << 16 | uint32_t{bytes[at + 3]} << 24;
}

std::filesystem::path TempPath(const char* name) {
  return std::filesystem::path(::testing::TempDir()) / name;
}

TEST(SampleRingTest, FramesComeOutInOrderAcrossTheWrap) {
  // Capacity counts frames, not floats: 8 frames of 2 channels hold 16 floats, and the 24 inputs
  // are 12 frames.
  SampleRing ring(8, 2);
  EXPECT_EQ(ring.capacity_frames(), 8u);
  float in[24];
  for (int i = 0; i < 24; ++i) {
    in[i] = static_cast<float>(i);
  }
  float out[24] = {};
  EXPECT_EQ(ring.Push(in, 6), 6u);
  EXPECT_EQ(ring.Pop(out, 4), 4u);
  // Two frames are still queued, so six of the twelve requested fit. The input also has just six
  // frames left from this offset, so the ring must not read beyond what it accepts.
  EXPECT_EQ(ring.Push(in + 12, 12), 6u) << "only what fits";
  EXPECT_EQ(ring.queued_frames(), 8u);
  EXPECT_EQ(ring.Pop(out, 12), 8u);
  // The first pop took floats 0 to 7. What remains is 8 to 11 from the first push and 12 to 23
  // from the second, which crosses the end of the storage.
  const float expected[16] = {8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18, 19, 20, 21, 22, 23};
  EXPECT_EQ(std::memcmp(out, expected, sizeof(expected)), 0);
  EXPECT_EQ(ring.Pop(out, 1), 0u);
}

TEST(SampleRingTest, AProducerAndAConsumerThreadLoseNothing) {
  SampleRing ring(64, 1);
  // Far more values than the 64 slots, so the ring wraps thousands of times, yet below 2^24, so
  // each integer converts to a distinct, exact float.
  constexpr uint32_t kTotal = 200000;
  std::thread producer([&] {
    for (uint32_t next = 0; next < kTotal;) {
      float value = static_cast<float>(next);
      // A full ring returns 0, which leaves the counter where it is, and the same value is tried
      // again.
      next += ring.Push(&value, 1);
    }
  });
  uint32_t expected = 0;
  while (expected < kTotal) {
    float value;
    if (ring.Pop(&value, 1) == 1) {
      ASSERT_EQ(value, static_cast<float>(expected));
      ++expected;
    }
  }
  producer.join();
}

TEST(DownmixTest, EachMasterChannelFoldsIntoStereo) {
  const float side = kDownmixSideGain;
  // One row per master channel, as left and right gain. Channel 2 goes to both sides at the side
  // gain, channel 3 is dropped, and channels 4 and 5 each stay on their own side.
  const float expected[6][2] = {{1, 0}, {0, 1}, {side, side}, {0, 0}, {side, 0}, {0, side}};
  for (uint32_t channel = 0; channel < kMasterChannelCount; ++channel) {
    float master[kMasterChannelCount] = {};
    // With a single channel at 1.0 the output equals that channel's gain, so exact comparison is
    // enough.
    master[channel] = 1.0f;
    float stereo[2];
    ConvertMasterMix(master, stereo, 1, 2);
    EXPECT_EQ(stereo[0], expected[channel][0]) << channel;
    EXPECT_EQ(stereo[1], expected[channel][1]) << channel;
  }
  float master[kMasterChannelCount] = {1, 2, 3, 4, 5, 6};
  float copy[kMasterChannelCount];
  // Asking for as many channels as the master has must pass the samples through unchanged.
  ConvertMasterMix(master, copy, 1, kMasterChannelCount);
  EXPECT_EQ(std::memcmp(master, copy, sizeof(copy)), 0);
}

TEST(WavCaptureTest, TheHeaderIsValidAfterEveryWrite) {
  // Both passes use the same path, so the second also shows that opening replaces the earlier file
  // instead of appending to it.
  for (uint32_t channels : {2u, 6u}) {
    std::filesystem::path path = TempPath("wav_capture_test.wav");
    auto capture = WavCapture::Open(path, channels, kSampleRate);
    ASSERT_NE(capture, nullptr);
    std::vector<float> frames(3 * channels, 0.25f);
    capture->Write(frames.data(), 3);
    std::vector<uint8_t> bytes = ReadFile(path);  // still open
    // The 58 header bytes are 12 for RIFF, 26 for the format chunk, 12 for the fact chunk and 8
    // for the data chunk's head. Three stereo frames add 24 bytes, making 82.
    ASSERT_EQ(bytes.size(), 58 + frames.size() * 4);
    EXPECT_EQ(std::string(bytes.begin(), bytes.begin() + 4), "RIFF");
    EXPECT_EQ(U32(bytes, 4), bytes.size() - 8);
    EXPECT_EQ(std::string(bytes.begin() + 12, bytes.begin() + 16), "fmt ");
    EXPECT_EQ(U32(bytes, 16), 18u);
    EXPECT_EQ(bytes[20] | bytes[21] << 8, 3) << "IEEE float";
    EXPECT_EQ(bytes[22], channels);
    EXPECT_EQ(U32(bytes, 24), kSampleRate);
    EXPECT_EQ(std::string(bytes.begin() + 38, bytes.begin() + 42), "fact");
    // The fact chunk counts frames, whatever the channel count, while the data chunk counts bytes.
    EXPECT_EQ(U32(bytes, 46), 3u);
    EXPECT_EQ(std::string(bytes.begin() + 50, bytes.begin() + 54), "data");
    EXPECT_EQ(U32(bytes, 54), frames.size() * 4);
    capture->Write(frames.data(), 3);
    bytes = ReadFile(path);
    // The second write must go back and update the sizes in the header as well as append samples:
    // 6 frames, and 48 data bytes for stereo.
    EXPECT_EQ(U32(bytes, 46), 6u);
    EXPECT_EQ(U32(bytes, 54), 2 * frames.size() * 4);
  }
  EXPECT_EQ(WavCapture::Open("/nonexistent-folder/capture.wav", 2, kSampleRate), nullptr);
}

TEST(AudioClockTest, GameTimeRendersEightHundredSamplesPerPresentedFrame) {
  sdl::SDLAudioOptions options;
  options.clock = sdl::AudioClock::kGameTime;
  options.capture_path = TempPath("game_time.wav").string();
  auto system = sdl::SDLAudioSystem::Create(options);
  EXPECT_EQ(system->output_channel_count(), 2u);
  CountingSource source;
  system->SetSource(&source);
  for (int frame = 0; frame < 3; ++frame) {
    kiln::chrono::NotifyFramePresented();
  }
  // The count is checked without waiting, so rendering has to happen inside the frame notification
  // itself.
  EXPECT_EQ(source.rendered(), 3u * 800);
  EXPECT_FALSE(system->Render(256)) << "only the manual clock renders on request";
  system.reset();
  kiln::chrono::NotifyFramePresented();
  EXPECT_EQ(source.rendered(), 3u * 800) << "nothing renders once the system is gone";
  std::vector<uint8_t> bytes = ReadFile(options.capture_path);
  // Offset 54 holds the data size: 2400 stereo frames of 4-byte floats are 19200 bytes.
  EXPECT_EQ(U32(bytes, 54), 3u * 800 * 2 * sizeof(float));
}

TEST(AudioClockTest, ManualRendersOnRequestAndSilenceWithoutASource) {
  sdl::SDLAudioOptions options;
  options.clock = sdl::AudioClock::kManual;
  options.output_channels = 6;
  auto system = sdl::SDLAudioSystem::Create(options);
  EXPECT_EQ(system->output_channel_count(), 6u);
  EXPECT_TRUE(system->Render(1000)) << "renders silence with no source";
  CountingSource source;
  system->SetSource(&source);
  EXPECT_TRUE(system->Render(3000));
  EXPECT_EQ(source.rendered(), 3000u);
  // The source is declared after the system and is therefore destroyed first, so it is detached
  // while both still exist. Later requests succeed without reaching it.
  system->SetSource(nullptr);
  EXPECT_TRUE(system->Render(100));
  EXPECT_EQ(source.rendered(), 3000u);
}

// With SDL_AUDIODRIVER=dummy (set for this program) the device plays in real time; the
// mixer thread keeps pulling until the system is destroyed.
TEST(AudioClockTest, TheDeviceClockPullsFromTheSourceUntilDestroyed) {
  auto system = sdl::SDLAudioSystem::Create(sdl::SDLAudioOptions{});
  uint32_t channels = system->output_channel_count();
  EXPECT_TRUE(channels == 2 || channels == 6);
  CountingSource source;
  system->SetSource(&source);
  EXPECT_TRUE(starvane::testing::WaitUntil([&] { return source.rendered() >= 4096; }))
      << source.rendered() << " frames rendered";
  system.reset();
  // The count is read after the system is gone, since the mixer thread may still add frames up to
  // that moment. The pause then gives a stray pull time to show up.
  uint64_t after = source.rendered();
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_EQ(source.rendered(), after);
}

}  // namespace
}  // namespace kiln::audio
