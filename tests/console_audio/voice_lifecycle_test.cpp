// Voice life cycle and state queries.
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

using VoiceLifecycleTest = AudioTest;

// Exercises source and submix voices through the console audio calls, checking result codes, the
// running flag and the play count. The tests create voices with the fixture's helpers, hand source
// voices a packet, start them, and call Render to move playback forward before asking again.
// Running reads one flag bit and also fails the test if the query itself is refused, so it may
// only be given a live source voice. Packet memory belongs to the test body and stays in place
// while the voice plays from it.
bool Running(AudioVoice* voice) {
  AudioVoiceState state;
  EXPECT_EQ(AudioVoiceGetState(voice, &state), kAudioOk);
  return (state.flags & kVoiceStateRunning) != 0;
}

TEST_F(VoiceLifecycleTest, InitialisingAttachesTheMixerToTheActiveBackEnd) {
  // Checked before the body initialises anything, so the attachment comes from the fixture's own
  // set-up.
  EXPECT_EQ(TestBackEnd().source, &AudioOutput());
  AudioInitRecord record;
  EXPECT_EQ(AudioInitialize(&record), kAudioOk) << "a second call changes nothing";
  // The block is still judged on a repeat call: a bad speaker count is refused although audio is
  // already running.
  record.speaker_count = 2;
  EXPECT_EQ(AudioInitialize(&record), kAudioInvalidArgument);
  EXPECT_EQ(AudioInitialize(nullptr), kAudioInvalidArgument);
}

TEST_F(VoiceLifecycleTest, ReleasedHandlesAreRefusedEvenWhenTheirSlotIsReused) {
  AudioVoice* first = MakeSource(1);
  ASSERT_NE(first, nullptr);
  Forget(first);
  EXPECT_EQ(AudioVoiceRelease(first), kAudioOk);
  EXPECT_EQ(AudioVoiceRelease(first), kAudioInvalidArgument);
  AudioVoice* second = MakeSource(1);
  // The new voice may sit where the released one was. If the two handles compared equal, the stale
  // calls below would act on the second voice.
  EXPECT_NE(second, first);
  // The flags start as 0xFF so that the zero below proves a refused query clears the state and
  // does not merely leave it alone.
  AudioVoiceState state{0xFF};
  EXPECT_EQ(AudioVoiceGetState(first, &state), kAudioInvalidArgument);
  EXPECT_EQ(state.flags, 0);
  EXPECT_EQ(AudioVoiceSetVolume(first, 0.5f), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceStart(first, 0), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceQueryCount(first), 0u);
  EXPECT_EQ(AudioVoiceSetVolume(second, 0.5f), kAudioOk);
  EXPECT_EQ(AudioVoiceRelease(nullptr), kAudioInvalidArgument);
}

TEST_F(VoiceLifecycleTest, BadDescriptionsAreRefused) {
  struct Case {
    const char* what;
    SourceVoiceDescription description;
  };
  // For PCM the second value is the channel count. For kSampleTypeXma it is the number of streams,
  // and the fourth value gives the channels in the stream.
  const Case cases[] = {
      {"unknown sample type", {2, 1, 48000, 0}},
      {"no channels", {kSampleTypePcm, 0, 48000, 0}},
      {"seven channels", {kSampleTypePcm, 7, 48000, 0}},
      {"no rate", {kSampleTypePcm, 1, 0, 0}},
      {"absurd rate", {kSampleTypePcm, 1, 500000, 0}},
      {"two compressed streams", {kSampleTypeXma, 2, 48000, 1}},
      {"compressed stream without channels", {kSampleTypeXma, 1, 48000, 0}},
  };
  for (const Case& c : cases) {
    // A non-null pointer that is never followed: finding null afterwards shows that the failed
    // call wrote to the output.
    AudioVoice* voice = reinterpret_cast<AudioVoice*>(1);
    EXPECT_EQ(AudioCreateSourceVoice(&c.description, &voice), kAudioInvalidArgument) << c.what;
    EXPECT_EQ(voice, nullptr) << c.what;
  }
  AudioVoice* voice = nullptr;
  EXPECT_EQ(AudioCreateSourceVoice(nullptr, &voice), kAudioInvalidArgument);
  SubmixVoiceDescription submix;
  submix.channels = 2;
  EXPECT_EQ(AudioCreateSubmixVoice(&submix, &voice), kAudioInvalidArgument);
  // Each step puts the previous field right before spoiling another, so one field at a time causes
  // the refusal. Stages count from 0, which makes stage_count the first one out of range.
  submix.channels = 6;
  submix.stage = AudioInitRecord{}.stage_count;
  EXPECT_EQ(AudioCreateSubmixVoice(&submix, &voice), kAudioInvalidArgument);
  submix.stage = 0;
  submix.sample_rate = 44100;
  EXPECT_EQ(AudioCreateSubmixVoice(&submix, &voice), kAudioInvalidArgument);
}

TEST_F(VoiceLifecycleTest, RunningFollowsStartStopAndTheEndOfThePacket) {
  AudioVoice* voice = MakeSource(1);
  // With 300 samples the first render of 256 leaves 44, and the second runs past the end.
  std::vector<float> samples(300, 0.25f);
  std::vector<uint8_t> pcm = MakePcm(samples);
  WavePacket packet{pcm.data(), static_cast<uint32_t>(pcm.size())};
  ASSERT_EQ(AudioVoiceSubmitPacket(voice, &packet, 1), kAudioOk);
  EXPECT_FALSE(Running(voice)) << "not before it is started";
  ASSERT_EQ(AudioVoiceStart(voice, 0), kAudioOk);
  EXPECT_TRUE(Running(voice));
  Render(256);
  EXPECT_TRUE(Running(voice)) << "44 samples are left";
  Render(256);
  EXPECT_FALSE(Running(voice)) << "the packet played out";

  // Running needs both a start and a packet. The start is remembered, so the packet submitted next
  // plays without another call.
  ASSERT_EQ(AudioVoiceStart(voice, 0), kAudioOk);
  EXPECT_FALSE(Running(voice)) << "started with nothing to play";
  ASSERT_EQ(AudioVoiceSubmitPacket(voice, &packet, 1), kAudioOk);
  EXPECT_TRUE(Running(voice)) << "a started voice plays the packet it gets";
  ASSERT_EQ(AudioVoiceStopNow(voice), kAudioOk);
  EXPECT_FALSE(Running(voice));
  EXPECT_EQ(AudioVoiceQueryCount(voice), 0u);
  ASSERT_EQ(AudioVoiceSubmitPacket(voice, &packet, 1), kAudioOk) << "stop dropped the packet";
}

TEST_F(VoiceLifecycleTest, PlayCountIsTheBytePositionInThePacket) {
  for (uint8_t channels : {1, 2, 6}) {
    AudioVoice* voice = MakeSource(channels);
    // 2000 frames outlast the 512 rendered, so the count is read in the middle of the packet. It
    // counts bytes of 16-bit samples: stereo gives 512 * 2 * 2 = 2048.
    Play(voice, std::vector<float>(channels * 2000, 0.0f), channels);
    EXPECT_EQ(AudioVoiceQueryCount(voice), 0u);
    Render(512);
    EXPECT_EQ(AudioVoiceQueryCount(voice), 512u * channels * 2) << int{channels};
  }
}

TEST_F(VoiceLifecycleTest, BadPacketsAreRefused) {
  AudioVoice* voice = MakeSource(2);
  std::vector<uint8_t> pcm(400);
  struct Case {
    const char* what;
    WavePacket packet;
  };
  // Two channels of 16 bits make a 4-byte frame, so 398 bytes end inside one. The last two values
  // are a loop's start and length: 200 + 204 = 404 passes the end at 400, and a start of 2 is not
  // a multiple of 4.
  const Case cases[] = {
      {"data missing", {nullptr, 400}},
      {"half a frame", {pcm.data(), 398}},
      {"loop past the end", {pcm.data(), 400, kLoopForever, 200, 204}},
      {"empty loop", {pcm.data(), 400, 1, 0, 0}},
      {"loop off the frame grid", {pcm.data(), 400, kLoopForever, 2, 8}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(AudioVoiceSubmitPacket(voice, &c.packet, 1), kAudioInvalidArgument) << c.what;
  }
  WavePacket good{pcm.data(), 400};
  // The packet is good here, so it is the count of 2 that is refused.
  EXPECT_EQ(AudioVoiceSubmitPacket(voice, &good, 2), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceSubmitPacket(voice, nullptr, 1), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceSubmitPacket(voice, &good, 1), kAudioOk);
  EXPECT_EQ(AudioVoiceSubmitPacket(voice, &good, 1), kAudioInvalidArgument)
      << "the voice still holds a packet";
  EXPECT_EQ(AudioVoiceStart(voice, 1), kAudioInvalidArgument) << "no start flags exist";
}

TEST_F(VoiceLifecycleTest, SourceCallsRefuseSubmixVoices) {
  AudioVoice* submix = MakeSubmix(6, 0);
  std::vector<uint8_t> pcm(4);
  WavePacket packet{pcm.data(), 4};
  AudioVoiceState state;
  EXPECT_EQ(AudioVoiceSubmitPacket(submix, &packet, 1), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceStart(submix, 0), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceStopNow(submix), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceSetPitch(submix, 1.0f), kAudioInvalidArgument);
  EXPECT_EQ(AudioVoiceGetState(submix, &state), kAudioInvalidArgument);
  // Volume is shared by both kinds of voice, which also shows that the handle was valid in the
  // refusals above.
  EXPECT_EQ(AudioVoiceSetVolume(submix, 0.5f), kAudioOk);
}

TEST_F(VoiceLifecycleTest, CompressedPacketsPlaySilence) {
  // The filler is not zero, so reading it as samples would be heard in the mix.
  std::vector<uint8_t> data(1024, 0x5A);
  AudioVoice* one_shot = MakeSource(2, 48000, kSampleTypeXma);
  AudioVoice* looping = MakeSource(1, 48000, kSampleTypeXma);
  WavePacket once{data.data(), 1024};
  // An odd start of 17 would be off the frame grid for PCM, but that rule is not applied to
  // compressed data.
  WavePacket loop{data.data(), 1024, kLoopForever, 17, 300};  // compressed loop units
  ASSERT_EQ(AudioVoiceSubmitPacket(one_shot, &once, 1), kAudioOk);
  ASSERT_EQ(AudioVoiceSubmitPacket(looping, &loop, 1), kAudioOk);
  AudioVoiceStart(one_shot, 0);
  AudioVoiceStart(looping, 0);
  std::vector<float> mix = Render(1024);
  for (float sample : mix) {
    ASSERT_EQ(sample, 0.0f);
  }
  // Silence still takes its course: the one-shot packet has ended within 1024 frames, while the
  // endless loop keeps its voice running with a play count of 0.
  EXPECT_FALSE(Running(one_shot));
  EXPECT_TRUE(Running(looping));
  EXPECT_EQ(AudioVoiceQueryCount(looping), 0u);
}

}  // namespace
}  // namespace console::testing
