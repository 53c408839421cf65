// Stage ordering and routing matrices.
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

using RoutingTest = AudioTest;
using kiln::audio::kBackLeft;
using kiln::audio::kFrontLeft;
using kiln::audio::kFrontRight;

// A power of two, so products with levels such as 0.25 are exact and can be compared with
// EXPECT_EQ.
constexpr float kInput = 0.5f;

// Master channel levels of a constant kInput played through `voice` for one frame.
std::vector<float> FirstFrame(const std::vector<float>& mix) {
  // The mix is interleaved, so its first kAudioMaxChannels values are the first sample of every
  // channel. The mix must hold at least that many.
  return std::vector<float>(mix.begin(), mix.begin() + kAudioMaxChannels);
}

TEST_F(RoutingTest, ChannelMapsPlaceEachInputChannel) {
  AudioVoice* submix = MakeSubmix(6, 0);
  AudioVoice* source = MakeSource(1);
  Route(source, submix, {{0, kFrontLeft, 0.5f}, {0, kBackLeft, 0.25f}});
  Play(source, std::vector<float>(256, kInput), 1);
  std::vector<float> levels = FirstFrame(Render(256));
  // One input channel feeds two outputs: 0.5 * 0.5 = 0.25 on front left and 0.5 * 0.25 = 0.125 on
  // back left, at index 4. The submix has no route of its own and passes its six channels on
  // unchanged.
  EXPECT_EQ(levels, (std::vector<float>{0.25f, 0.0f, 0.0f, 0.0f, 0.125f, 0.0f}));
}

TEST_F(RoutingTest, MappingEntriesWithoutADestinationUseTheFirstOutput) {
  AudioVoice* submix = MakeSubmix(6, 0);
  // The halved volume marks the path. A signal through the submix arrives at 0.25, one that went
  // straight to the master at 0.5.
  ASSERT_EQ(AudioVoiceSetVolume(submix, 0.5f), kAudioOk);
  Render(256);  // let the submix's volume ramp settle
  AudioVoice* source = MakeSource(1);
  // Makes the submix the source's first output, at level 0 so that this entry adds nothing
  // audible. The call after it names no destination and has to land on the same submix.
  Route(source, submix, {{0, kFrontLeft, 0.0f}});
  Route(source, nullptr, {{0, kFrontRight, 1.0f}});
  Play(source, std::vector<float>(256, kInput), 1);
  std::vector<float> levels = FirstFrame(Render(256));
  EXPECT_EQ(levels[kFrontLeft], 0.0f);
  EXPECT_EQ(levels[kFrontRight], kInput * 0.5f) << "through the submix, not straight out";
}

// Routing sets the levels of the pairs an output's channel map named, whatever level the
// map gave them: a pair mapped at 0.0 is heard once routed, one never named stays silent.
TEST_F(RoutingTest, RoutingSetsTheLevelsTheChannelMapNamed) {
  AudioVoice* source = MakeSource(2);
  Route(source, nullptr, {{0, kFrontLeft, 0.0f}, {1, kFrontRight, 0.5f}, {0, kBackLeft, 1.0f}});
  // A routing level names only a destination channel; the input that feeds it comes from the map
  // above. Front left gets 0.5 * 0.1, front right 0.25 * 0.2 from the second input, and back left
  // 0.5 * 0.5. Channels 2, 3 and 5 are given levels but were not mapped, so they stay silent.
  RoutingLevel levels[] = {{0, 0.1f}, {1, 0.2f}, {2, 0.3f}, {3, 0.4f},
                           {4, 0.5f}, {5, 0.6f}, {9, 7.0f}};  // no such channel: passed over
  RoutingLevels list{7, levels};
  OutputRoutingEntry entry{0, &list};
  OutputRouting routing{1, &entry};
  ASSERT_EQ(AudioVoiceSetOutputRouting(source, &routing), kAudioOk);
  std::vector<float> stereo;
  for (int n = 0; n < 256; ++n) {
    stereo.insert(stereo.end(), {kInput, kInput / 2});
  }
  Play(source, stereo, 2);
  const std::vector<float> got = FirstFrame(Render(256));
  const std::vector<float> want = {kInput * 0.1f, kInput / 2 * 0.2f, 0.0f,
                                   0.0f,          kInput * 0.5f,     0.0f};
  for (uint8_t channel = 0; channel < kAudioMaxChannels; ++channel) {
    EXPECT_FLOAT_EQ(got[channel], want[channel]) << int{channel};
  }

  // Entries select an output by index, and this source has only output 0.
  OutputRoutingEntry missing{1, &list};
  OutputRouting no_such_output{1, &missing};
  EXPECT_EQ(AudioVoiceSetOutputRouting(source, &no_such_output), kAudioInvalidArgument);
  // The first level is valid and comes before the NaN. If the list were applied as it is read,
  // front left would rise from 0.05 to 0.5, which the last check of this test would catch.
  RoutingLevel bad[] = {{0, 1.0f}, {1, std::nanf("")}};
  RoutingLevels bad_list{2, bad};
  OutputRoutingEntry bad_entry{0, &bad_list};
  OutputRouting bad_routing{1, &bad_entry};
  EXPECT_EQ(AudioVoiceSetOutputRouting(source, &bad_routing), kAudioInvalidArgument);
  // The first 256 frames have been used up, so there must be new data for the levels to be heard.
  Play(source, stereo, 2);
  EXPECT_FLOAT_EQ(FirstFrame(Render(256))[0], kInput * 0.1f) << "a refused routing changes nothing";
}

TEST_F(RoutingTest, MapEntriesBeyondTheDestinationsChannelsArePassedOver) {
  AudioVoice* mono_bus = MakeSubmix(1, 0);
  AudioVoice* source = MakeSource(1);
  // Only the entry for destination channel 0 fits the mono bus. The other five and the one from
  // source channel 3 are skipped without the mapping being refused, so the bus carries kInput once
  // and spreads it over both front channels.
  std::vector<ChannelMapEntry> six;
  for (uint8_t channel = 0; channel < kAudioMaxChannels; ++channel) {
    six.push_back({0, channel, 1.0f});
  }
  six.push_back({3, 0, 1.0f});  // the source has no channel 3
  Route(source, mono_bus, six);
  Play(source, std::vector<float>(256, kInput), 1);
  std::vector<float> levels = FirstFrame(Render(256));
  EXPECT_FLOAT_EQ(levels[kFrontLeft], kInput * kMonoDefaultLevel);
  EXPECT_FLOAT_EQ(levels[kFrontRight], kInput * kMonoDefaultLevel);
}

TEST_F(RoutingTest, BadMappingsAreRefusedAndChangeNothing) {
  // The second argument is the stage. A submix may only feed a strictly later one, which also
  // rules out loops, since no path can lead back to where it began.
  AudioVoice* early = MakeSubmix(6, 1);
  AudioVoice* same = MakeSubmix(6, 1);
  AudioVoice* later = MakeSubmix(6, 2);
  AudioVoice* source = MakeSource(1);
  ChannelMapEntry unit{0, 0, 1.0f};
  ChannelMap map{1, &unit};
  struct Case {
    const char* what;
    AudioVoice* voice;
    AudioVoice* destination;
  };
  const Case cases[] = {
      {"a submix into one of its own stage", same, early},
      {"a submix into an earlier stage", later, early},
      {"a voice into itself", early, early},
      {"into a source voice", early, source},
      {"into a released voice", source, reinterpret_cast<AudioVoice*>(0x7777)},
  };
  for (const Case& c : cases) {
    VoiceOutputEntry entry{c.destination, &map};
    VoiceOutput output{1, &entry};
    EXPECT_EQ(AudioVoiceSetOutputMapping(c.voice, &output), kAudioInvalidArgument) << c.what;
  }
  ChannelMapEntry nan_level{0, 0, std::nanf("")};
  ChannelMap nan_map{1, &nan_level};
  VoiceOutputEntry nan_entry{later, &nan_map};
  VoiceOutput nan_output{1, &nan_entry};
  EXPECT_EQ(AudioVoiceSetOutputMapping(source, &nan_output), kAudioInvalidArgument);
  // A destination without a map is refused too, not taken as a default mapping.
  VoiceOutputEntry no_map{later, nullptr};
  VoiceOutput no_map_output{1, &no_map};
  EXPECT_EQ(AudioVoiceSetOutputMapping(source, &no_map_output), kAudioInvalidArgument);

  Play(source, std::vector<float>(256, kInput), 1);
  std::vector<float> levels = FirstFrame(Render(256));
  EXPECT_FLOAT_EQ(levels[kFrontLeft], kInput * kMonoDefaultLevel) << "still the default output";
}

TEST_F(RoutingTest, ReleasingADestinationDropsTheRoutesIntoIt) {
  AudioVoice* submix = MakeSubmix(6, 0);
  AudioVoice* direct = MakeSource(1);
  AudioVoice* through = MakeSource(1);
  Route(through, submix, {{0, kFrontLeft, 1.0f}});
  Route(direct, nullptr, {{0, kFrontRight, 1.0f}});
  Forget(submix);
  ASSERT_EQ(AudioVoiceRelease(submix), kAudioOk);
  // The voice has lost its only route and must be silent. Falling back to the default output would
  // put it on both front channels, and the exact level of the direct voice on front right would no
  // longer match.
  Play(through, std::vector<float>(256, kInput), 1);
  Play(direct, std::vector<float>(256, kInput), 1);
  std::vector<float> levels = FirstFrame(Render(256));
  EXPECT_EQ(levels[kFrontLeft], 0.0f);
  EXPECT_EQ(levels[kFrontRight], kInput);
}

// Submixes run by ascending stage whatever order they were made in, each effect of a
// chain in order, and a signal crosses every stage within the frame it was played.
TEST_F(RoutingTest, SubmixesRunByStageAndChainsInOrder) {
  EffectJournal& journal = RegisterRecordingEffect("StageRecorder");
  // Covers the whole frame, since the samples of all channels lie in one buffer.
  journal.transform = [](float* samples, uint8_t channels) {
    for (uint32_t i = 0; i < channels * kAudioFrameSamples; ++i) {
      samples[i] *= 2.0f;
    }
  };
  EffectDescriptor descriptor{"StageRecorder", 0};
  // The same descriptor twice gives two separate effect instances, numbered on from those already
  // made.
  const EffectDescriptor* two[] = {&descriptor, &descriptor};
  const EffectDescriptor* one[] = {&descriptor};
  EffectChain chain_of_two{2, two};
  EffectChain chain_of_one{1, one};
  // Made in the order of stages 7, 2 and 5, so the order of creation and the order of stages
  // differ. Effects are numbered as they are made, which is why a run by stage reads 1, 2, 3, 0.
  AudioVoice* last = MakeSubmix(1, 7, &chain_of_one);    // effect 0
  AudioVoice* first = MakeSubmix(1, 2, &chain_of_two);   // effects 1, 2
  AudioVoice* middle = MakeSubmix(1, 5, &chain_of_one);  // effect 3
  AudioVoice* source = MakeSource(1);
  Route(source, first, {{0, 0, 1.0f}});
  Route(first, middle, {{0, 0, 1.0f}});
  Route(middle, last, {{0, 0, 1.0f}});
  Route(last, nullptr, {{0, kFrontLeft, 1.0f}});
  Play(source, std::vector<float>(256, 0.0625f), 1);
  // Cleared just before the render, so the journal holds the order of this one frame.
  journal.process_order.clear();
  std::vector<float> mix = Render(256);
  EXPECT_EQ(journal.process_order, (std::vector<int>{1, 2, 3, 0}));
  EXPECT_EQ(journal.instances[2].first_sample, 0.125f)
      << "the second effect sees the first's output";
  // Two doublings in the first submix and one in each of the others: 0.0625 becomes 0.25, then
  // 0.5, then 1.0. If a submix ran before the one that feeds it, the signal would not reach the
  // master within this frame.
  EXPECT_EQ(mix[kFrontLeft], 0.0625f * 16.0f) << "four doublings within one frame";
}

}  // namespace
}  // namespace console::testing
