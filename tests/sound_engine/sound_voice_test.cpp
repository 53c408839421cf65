// Sounds, voice groups and submix voices as the audio library sees them.
#include <fmt/format.h>
#include <spdlog/sinks/ringbuffer_sink.h>

#include <cmath>
#include <iterator>
#include <limits>
#include <memory>
#include <string>
#include <vector>

#include <gmock/gmock.h>

#include "kiln/logging/logging.h"
#include "sound/engine/sound_engine.h"
#include "sound/engine/sound_voice.h"
#include "tests/sound_engine/recording_platform.h"

namespace starvane {
namespace {

using ::testing::AllOf;
using ::testing::ElementsAre;
using ::testing::HasSubstr;

// Plays waves and routes submix voices against a platform that records the audio library calls,
// then checks those calls and the fields left in each Sound. The fixture resets the sound globals,
// sets the tuning and installs its own group as the master group before a test runs. A test builds
// a wave entry over the fixture's buffer, plays it on a Sound created in that group and reads the
// calls back by name. Some tests clear the recorded calls halfway, so that a later check sees just
// the step in question.
constexpr float kPitchScale = 10.0f;

class SoundVoiceTest : public testing::RecordingPlatformTest {
 protected:
  void SetUp() override {
    RecordingPlatformTest::SetUp();
    InitSoundGlobals();
    SoundEngineTuning tuning;
    // Expected pitches below are the natural log of the factor times this scale: factor 0.5 gives
    // about -6.93, factor 1 gives 0.
    tuning.pitchScale = kPitchScale;
    SetSoundEngineTuning(tuning);
    // CreateSubmixVoice takes no group and UpdateVoiceGroup services the master group whatever it
    // is given, so the counts checked on group_ depend on this pointer.
    SoundGlobals().masterGroup = &group_;
    bank_.waveData = waveData_;
  }
  void TearDown() override {
    // The loop ends because DestroySound moves head on and leaves it null after the last Sound. It
    // must run while the recording platform is still up, since destroying a Sound releases its
    // voice.
    while (group_.head != nullptr) {
      DestroySound(group_, group_.head);
    }
    InitSoundGlobals();
    RecordingPlatformTest::TearDown();
  }

  // Offset 16 plus length 64 stays inside the 128-byte buffer, and 64 is a whole number of frames
  // for both mono (2 bytes) and stereo (4 bytes) 16-bit samples. The loop fields all differ, so a
  // mixed-up field shows in the packet.
  WaveEntry Entry(uint32_t type, uint32_t channels, uint32_t rate) {
    WaveEntry entry;
    entry.bank = &bank_;
    entry.offset = 16;
    entry.length = 64;
    entry.type = type;
    entry.channels = channels;
    entry.rate = rate;
    entry.loopStart = 5;
    entry.loopLength = 0x123;
    entry.loopSubA = 3;
    entry.loopSubB = 2;
    return entry;
  }

  // The group keeps the Sound; tests hold a plain pointer, and TearDown destroys whatever is still
  // linked. A Sound comes back even when its voice could not be made.
  Sound* MonoPcm() { return CreateSound(group_, 48000, console::kSampleTypePcm, 1); }

  VoiceGroup group_;
  WaveBank bank_{nullptr};
  uint8_t waveData_[128] = {};
};

TEST_F(SoundVoiceTest, CreatesVoicesAt48kHz) {
  // The rate asked for, 22050, does not become the voice's rate: the voice is made at 48000, and a
  // wave's own rate is made up for by pitch when it plays.
  Sound* pcm = CreateSound(group_, 22050, console::kSampleTypePcm, 2);
  Sound* xma = CreateSound(group_, 48000, console::kSampleTypeXma, 1);
  std::vector<testing::AudioCall> created = platform().Calls("CreateSourceVoice");
  ASSERT_EQ(created.size(), 2u);
  EXPECT_EQ(created[0].source.sample_type, console::kSampleTypePcm);
  EXPECT_EQ(created[0].source.count, 2);
  EXPECT_EQ(created[0].source.sample_rate, 48000u);
  EXPECT_EQ(created[1].source.sample_type, console::kSampleTypeXma);
  // For a PCM voice count carries the channels, 2 above; for an XMA voice it carries the streams,
  // and the channels go in stream_channels.
  EXPECT_EQ(created[1].source.count, 1) << "one stream";
  EXPECT_EQ(created[1].source.stream_channels, 1);
  EXPECT_EQ(pcm->voiceRate, 48000u);
  EXPECT_EQ(pcm->pitch, 1.0f);
  EXPECT_EQ(pcm->volume, 1.0f);
  EXPECT_EQ(pcm->rateRatio, 1.0f);
  // New Sounds are linked at the tail, so the first one created stays the head.
  EXPECT_EQ(group_.head, pcm);
  EXPECT_EQ(group_.tail, xma);
  EXPECT_EQ(pcm->next, xma);
  EXPECT_EQ(xma->prev, pcm);
  EXPECT_EQ(group_.soundCount, 2u);

  // A new voice for an existing Sound releases the old one first.
  console::AudioVoice* old = pcm->voice;
  CreateSourceVoice(*pcm, console::kSampleTypePcm, 1);
  EXPECT_EQ(platform().Calls("Release").at(0).voice, old);
  EXPECT_NE(pcm->voice, old);
  EXPECT_EQ(pcm->channels, 1u);
}

TEST_F(SoundVoiceTest, LoopingAndOneShotPackets) {
  // The loop columns are the packet fields expected, not inputs. A looped PCM wave ignores the
  // entry's loop fields and repeats its whole 64 bytes from 0. A looped XMA wave takes start 5,
  // length 0x123 and first sub-position 3 from the entry, and its second goes out as 2 + 1 = 3. A
  // one-shot sends zeros although the entry holds loop values.
  struct Case {
    uint32_t type;
    uint8_t loop;
    uint32_t loopCount, loopStart, loopLength;
    uint8_t loopSubA, loopSubB;
  } cases[] = {
      {console::kSampleTypePcm, 1, console::kLoopForever, 0, 64, 0, 0},
      {console::kSampleTypePcm, 0, 0, 0, 0, 0, 0},
      {console::kSampleTypeXma, 1, console::kLoopForever, 5, 0x123, 3, 3},
      {console::kSampleTypeXma, 0, 0, 0, 0, 0, 0},
  };
  for (const Case& c : cases) {
    // Cleared before the Sound is created, so the expected list starts with CreateSourceVoice and
    // holds nothing from the previous case.
    platform().calls.clear();
    Sound* sound = CreateSound(group_, 48000, c.type, 1);
    PlayWave(*sound, Entry(c.type, 1, 48000), c.loop, 0.25f, 1.0f, 9.0f);
    // The same ratio as before: no pitch call.
    EXPECT_THAT(platform().Names(),
                ElementsAre("CreateSourceVoice", "StopNow", "SubmitPacket", "Start", "SetVolume"))
        << c.type << " loop " << int(c.loop);
    const console::WavePacket packet = platform().Calls("SubmitPacket").at(0).packet;
    // The packet points straight into the bank's wave data at the entry's offset; the samples are
    // not copied.
    EXPECT_EQ(packet.data, waveData_ + 16);
    EXPECT_EQ(packet.length, 64u);
    EXPECT_EQ(packet.loop_count, c.loopCount);
    EXPECT_EQ(packet.loop_start, c.loopStart);
    EXPECT_EQ(packet.loop_length, c.loopLength);
    EXPECT_EQ(packet.loop_sub_a, c.loopSubA);
    EXPECT_EQ(packet.loop_sub_b, c.loopSubB) << "the second sub-position goes out plus 1";
    EXPECT_EQ(platform().Calls("SetVolume").at(0).value, 0.25f);
    EXPECT_EQ(sound->loop, c.loop);
    EXPECT_EQ(sound->changed, 1);
    DestroySound(group_, sound);
  }
}

TEST_F(SoundVoiceTest, TheRateRatioFollowsEachWave) {
  Sound* sound = MonoPcm();
  // The ratio is the wave's rate over the voice's: 24000 / 48000 = 0.5. The pitch argument is 1.0
  // in both plays, so the two SetPitch calls come from the ratio alone.
  PlayWave(*sound, Entry(console::kSampleTypePcm, 1, 24000), 0, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(sound->rateRatio, 0.5f);
  PlayWave(*sound, Entry(console::kSampleTypePcm, 1, 48000), 0, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(sound->rateRatio, 1.0f) << "a 48 kHz wave after a 24 kHz one plays at its speed";
  std::vector<testing::AudioCall> pitches = platform().Calls("SetPitch");
  ASSERT_EQ(pitches.size(), 2u);
  // The comparison is exact, so the log is narrowed to float before scaling; another order of
  // rounding could differ in the last bit.
  EXPECT_EQ(pitches[0].value, static_cast<float>(std::log(0.5)) * kPitchScale);
  EXPECT_EQ(pitches[1].value, 0.0f);
}

TEST_F(SoundVoiceTest, PitchIsSentOnChangeAndOnlyWhenPositive) {
  Sound* sound = MonoPcm();
  // A new Sound starts at pitch 1.0, so the first call is a change and is sent; the second repeats
  // 2.0 and is not.
  SetSoundPitch(*sound, 2.0f);
  SetSoundPitch(*sound, 2.0f);
  ASSERT_EQ(platform().Calls("SetPitch").size(), 1u);
  EXPECT_EQ(platform().Calls("SetPitch")[0].value, static_cast<float>(std::log(2.0)) * kPitchScale);
  // None of these factors has a finite logarithm to send. NaN comes last because the check after
  // the loop looks at the value left in the Sound, and isnan is needed there since NaN compares
  // unequal even to itself.
  for (float factor : {0.0f, -1.0f, std::numeric_limits<float>::quiet_NaN()}) {
    SetSoundPitch(*sound, factor);
    EXPECT_EQ(platform().Calls("SetPitch").size(), 1u) << factor;
  }
  EXPECT_TRUE(std::isnan(sound->pitch)) << "kept, not sent";
  SetSoundVolume(*sound, 0.75f);
  EXPECT_EQ(sound->volume, 0.75f);
  EXPECT_EQ(platform().Calls("SetVolume").at(0).value, 0.75f);
}

// Waves one byte short of a whole frame, an empty looped wave, a wave of another channel
// count and one of another sample type: each is reported once, by bank and entry, however
// often and on however many Sounds it plays; none reaches the library, and a whole wave still
// plays after them.
TEST_F(SoundVoiceTest, EachWaveThatCannotPlayIsReportedOnceByBankAndEntry) {
  bank_.path = "game:\\audio\\Short.wbk";
  // The buffer holds 64 lines and the loops below make 5 x 2 x 3 = 30 plays, so even a line per
  // play would fit and repeats could not be pushed out unseen.
  auto log = std::make_shared<spdlog::sinks::ringbuffer_sink_mt>(64);
  kiln::AddSink(log);
  // A 16-bit frame takes 2 bytes per channel: 63 mono bytes leave 1 over, and 127 stereo bytes
  // leave 3. The last two cases use 64 bytes, whole frames either way, so that just the mismatch
  // with the voice can stop them.
  struct Case {
    uint32_t channels;  // the entry's
    uint32_t length;
    uint8_t loop;
    bool onMono;  // else played on stereo Sounds
    uint32_t soundType;
    const char* fault;
  } const cases[] = {
      {1, 63, 0, true, console::kSampleTypePcm, "the length is not a whole number of frames (63)"},
      {2, 127, 1, false, console::kSampleTypePcm,
       "the length is not a whole number of frames (127)"},
      {1, 0, 1, true, console::kSampleTypePcm,
       "the loop does not lie inside the data; its length is (0)"},
      {2, 64, 0, true, console::kSampleTypePcm,
       "it has 2 channels of sample type 1, its voice 1 channels of sample type 1"},
      // A compressed voice's packet check looks no further than the data: only the type stops it.
      {1, 64, 0, true, console::kSampleTypeXma,
       "it has 1 channels of sample type 1, its voice 1 channels of sample type 3"},
  };
  // The entries are all built before the first play, so a growing vector cannot move an entry that
  // has already been played.
  std::vector<WaveEntry> entries;
  for (uint32_t i = 0; i < std::size(cases); ++i) {
    WaveEntry& entry =
        entries.emplace_back(Entry(console::kSampleTypePcm, cases[i].channels, 48000));
    // The index is the wave number printed in the warning, which ties each line to its case.
    entry.index = i;
    entry.length = cases[i].length;
  }
  platform().calls.clear();
  for (size_t i = 0; i < entries.size(); ++i) {
    // Two Sounds and three plays each give six attempts per wave. A report remembered per Sound
    // would print two lines instead of one.
    for (int sound = 0; sound < 2; ++sound) {
      Sound* s = CreateSound(group_, 48000, cases[i].soundType, cases[i].onMono ? 1 : 2);
      for (int play = 0; play < 3; ++play) {
        PlayWave(*s, entries[i], cases[i].loop, 1.0f, 1.0f, 0.0f);
      }
    }
  }
  EXPECT_TRUE(platform().Calls("SubmitPacket").empty());
  EXPECT_TRUE(platform().Calls("Start").empty());
  const std::vector<std::string> lines = log->last_formatted(64);
  ASSERT_EQ(lines.size(), std::size(cases));
  for (size_t i = 0; i < lines.size(); ++i) {
    // Plays run in case order, so line i belongs to case i. The newline in the pattern pins the
    // end of the message, so nothing may follow the fault.
    EXPECT_THAT(lines[i],
                AllOf(HasSubstr("[audio] [warning]"),
                      HasSubstr(fmt::format("Wave {} of game:\\audio\\Short.wbk cannot play: {}\n",
                                            i, cases[i].fault))));
  }

  // No packet had been submitted up to here, so the single one is this play's; the unchanged line
  // count shows that a playable wave logs nothing.
  PlayWave(*MonoPcm(), Entry(console::kSampleTypePcm, 1, 48000), 0, 1.0f, 1.0f, 0.0f);
  EXPECT_EQ(platform().Calls("SubmitPacket").size(), 1u) << "the whole wave plays";
  EXPECT_EQ(log->last_formatted(64).size(), std::size(cases));
  kiln::RemoveSink(log);
}

// A wave its voice cannot take is not submitted, but the play goes on as any other: the
// looping wave before it stops, and the new wave's data, loop, volume and pitch are kept.
TEST_F(SoundVoiceTest, AWaveItsVoiceCannotTakeStillStopsTheVoiceAndSetsItsLevels) {
  Sound* sound = MonoPcm();
  PlayWave(*sound, Entry(console::kSampleTypePcm, 1, 48000), 1, 0.5f, 1.0f, 0.0f);
  // The voice has to be running first, or the later check that it stopped would prove nothing.
  ASSERT_TRUE(SoundIsPlaying(*sound));
  WaveEntry stereo = Entry(console::kSampleTypePcm, 2, 24000);
  // 32 bytes are 8 whole stereo frames and end at 64, inside the buffer, so the channel count is
  // the one thing the mono voice cannot take.
  stereo.offset = 32;
  stereo.length = 32;
  platform().calls.clear();
  PlayWave(*sound, stereo, 0, 0.25f, 1.0f, 0.0f);
  EXPECT_FALSE(SoundIsPlaying(*sound)) << "the loop plays on";
  // SubmitPacket and Start are absent. SetPitch is present because the 24000 wave changes the
  // ratio from 1.0 to 0.5.
  EXPECT_THAT(platform().Names(), ElementsAre("StopNow", "SetVolume", "SetPitch"));
  EXPECT_EQ(sound->data, waveData_ + 32);
  EXPECT_EQ(sound->length, 32u);
  EXPECT_EQ(sound->loop, 0);
  EXPECT_EQ(sound->volume, 0.25f);
  EXPECT_EQ(sound->rateRatio, 0.5f);
  // The stored pitch is the product of the factor and the rate ratio, 1.0 x 0.5.
  EXPECT_EQ(sound->pitch, 0.5f);
  EXPECT_EQ(platform().Calls("SetPitch").at(0).value,
            static_cast<float>(std::log(0.5)) * kPitchScale);
}

TEST_F(SoundVoiceTest, ASoundWithoutAVoiceRecordsButCallsNothing) {
  // Makes the library refuse the voice; CreateSound still answers a Sound, with a null voice.
  platform().failVoiceCreation = true;
  Sound* sound = MonoPcm();
  ASSERT_EQ(sound->voice, nullptr);
  platform().calls.clear();
  PlayWave(*sound, Entry(console::kSampleTypePcm, 1, 24000), 1, 0.5f, 1.0f, 0.0f);
  EXPECT_EQ(sound->data, waveData_ + 16);
  EXPECT_EQ(sound->length, 64u);
  EXPECT_EQ(sound->loop, 1);
  EXPECT_EQ(sound->rateRatio, 0.5f);
  // The play asked for volume 0.5, but volume and pitch keep their starting values without a
  // voice, while data, length, loop and ratio are stored.
  EXPECT_EQ(sound->volume, 1.0f);
  EXPECT_EQ(sound->pitch, 1.0f);
  SetSoundVolume(*sound, 0.1f);
  SetSoundPitch(*sound, 3.0f);
  StopSound(*sound);
  EXPECT_FALSE(SoundIsPlaying(*sound));
  EXPECT_EQ(GetSoundPlayPosition(*sound), 0u);
  EXPECT_EQ(sound->volume, 1.0f);
  EXPECT_TRUE(platform().calls.empty());
}

TEST_F(SoundVoiceTest, StateQueriesAndTheGroupService) {
  Sound* a = MonoPcm();
  Sound* b = MonoPcm();
  Sound* c = MonoPcm();
  // The platform answers voice state from this map. The voice of b is left out and reads as not
  // running, which makes the group's running count 2 of 3.
  platform().running[a->voice] = true;
  platform().running[c->voice] = true;
  VoiceGroup other;
  UpdateVoiceGroup(other);
  EXPECT_EQ(group_.runningCount, 2u) << "the master group is serviced";
  EXPECT_EQ(other.runningCount, 0u);

  EXPECT_TRUE(SoundIsPlaying(*a));
  EXPECT_EQ(a->running, 1);
  EXPECT_FALSE(SoundIsPlaying(*b));
  EXPECT_EQ(GetSoundPlayPosition(*a), 1234u);
  platform().calls.clear();
  // The voice of b is not running, so stopping it makes no call; the one StopNow recorded belongs
  // to a.
  StopSound(*b);
  StopSound(*a);
  EXPECT_THAT(platform().Names(), ElementsAre("StopNow"));
  EXPECT_EQ(platform().calls[0].voice, a->voice);
  EXPECT_NE(a->voice, nullptr) << "a stopped Sound keeps its voice";
}

TEST_F(SoundVoiceTest, DestroyingUnlinksTheSound) {
  // Null is accepted and leaves the unsigned count at 0 instead of wrapping it.
  DestroySound(group_, nullptr);
  EXPECT_EQ(group_.soundCount, 0u);

  Sound* only = MonoPcm();
  // Copied first, because the Sound is gone once DestroySound returns.
  console::AudioVoice* voice = only->voice;
  DestroySound(group_, only);
  EXPECT_EQ(group_.head, nullptr);
  EXPECT_EQ(group_.tail, nullptr);
  EXPECT_EQ(group_.soundCount, 0u);
  EXPECT_EQ(platform().Calls("Release").at(0).voice, voice);

  Sound* first = MonoPcm();
  Sound* middle = MonoPcm();
  Sound* last = MonoPcm();
  // Removing the middle Sound must join its neighbours in both directions; removing the first must
  // move head and clear the new head's prev.
  DestroySound(group_, middle);
  EXPECT_EQ(first->next, last);
  EXPECT_EQ(last->prev, first);
  EXPECT_EQ(group_.soundCount, 2u);
  DestroySound(group_, first);
  EXPECT_EQ(group_.head, last);
  EXPECT_EQ(last->prev, nullptr);
}

TEST_F(SoundVoiceTest, SubmixVoicesAndTheirOutputs) {
  const console::EffectChain chain{};
  SubmixVoiceHolder mono;
  SubmixVoiceHolder surround;
  SubmixVoiceHolder odd;
  CreateSubmixVoice(mono, &chain, 3, 1);
  CreateSubmixVoice(surround, nullptr, 0, 6);
  // This holder borrows mono's voice with a channel count of 2 to reach the case without a default
  // table. It is not released below, since the voice is mono's to release.
  odd.voice = mono.voice;
  odd.channels = 2;
  EXPECT_EQ(group_.submixCount, 2u);
  std::vector<testing::AudioCall> created = platform().Calls("CreateSubmixVoice");
  EXPECT_EQ(created[0].submix.channels, 1);
  EXPECT_EQ(created[0].submix.sample_rate, 48000u);
  EXPECT_EQ(created[0].submix.stage, 3);
  EXPECT_EQ(created[0].submix.effect_chain, &chain);
  EXPECT_EQ(mono.channels, 1u);
  EXPECT_EQ(created[1].submix.effect_chain, nullptr);

  // The outputs run backwards at level 0.5, so this table cannot be mistaken for the default one,
  // which runs forwards at 1.0.
  const std::array<console::ChannelMapEntry, 6> table = {
      {{0, 5, 0.5f}, {0, 4, 0.5f}, {0, 3, 0.5f}, {0, 2, 0.5f}, {0, 1, 0.5f}, {0, 0, 0.5f}}};
  SetSoundOutputLevels(mono, nullptr);
  SetSoundOutputLevels(surround, nullptr);
  SetSoundOutputLevels(odd, nullptr);
  SetSoundOutputLevels(mono, &table);
  // The mappings follow the call order above: 0 is mono, 1 surround, 2 odd and 3 mono with the
  // table.
  std::vector<testing::AudioCall> mapped = platform().Calls("SetOutputMapping");
  ASSERT_EQ(mapped.size(), 4u);
  for (uint8_t c = 0; c < 6; ++c) {
    EXPECT_EQ(mapped[0].map[c].input_channel, 0) << "mono: input 0 on every speaker";
    EXPECT_EQ(mapped[0].map[c].output_channel, c);
    EXPECT_EQ(mapped[0].map[c].level, 1.0f);
    EXPECT_EQ(mapped[1].map[c].input_channel, c) << "six channels: one each";
    EXPECT_EQ(mapped[1].map[c].output_channel, c);
    EXPECT_EQ(mapped[3].map[c].output_channel, 5 - c);
  }
  EXPECT_TRUE(mapped[2].mapEntriesNull) << "no default table for two channels";

  SetSoundRouting(surround, {10.0f, 11.0f, 12.0f, 13.0f, 14.0f, 15.0f});
  std::vector<console::RoutingLevel> routed = platform().Calls("SetOutputRouting").at(0).routing;
  ASSERT_EQ(routed.size(), 6u);
  // The last two pairs trade places: channels 2 and 3 get the fifth and sixth levels, 14 and 15,
  // and channels 4 and 5 get 12 and 13. Six distinct levels make any wrong slot visible.
  const float expected[6] = {10.0f, 11.0f, 14.0f, 15.0f, 12.0f, 13.0f};
  for (uint8_t c = 0; c < 6; ++c) {
    EXPECT_EQ(routed[c].output_channel, c);
    EXPECT_EQ(routed[c].level, expected[c]) << "channel " << int(c);
  }

  console::AudioVoice* voice = surround.voice;
  ReleaseSoundVoice(surround);
  // The first release clears the holder's pointer, so the second finds nothing to release. The
  // voice is saved beforehand to compare with the recorded call, and mono is released after the
  // count is taken.
  ReleaseSoundVoice(surround);
  EXPECT_EQ(surround.voice, nullptr);
  std::vector<testing::AudioCall> released = platform().Calls("Release");
  ASSERT_EQ(released.size(), 1u);
  EXPECT_EQ(released[0].voice, voice);
  ReleaseSoundVoice(mono);
}

}  // namespace
}  // namespace starvane
