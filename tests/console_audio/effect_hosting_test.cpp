// Effect hosting, on a recording fake effect: creation from descriptors, the frames it
// processes, its release, and what the mixer does with non-finite output.
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

using EffectHostingTest = AudioTest;

// Two effects of one class with different init words show that each descriptor makes its own
// instance, in chain order.
TEST_F(EffectHostingTest, EffectsAreMadeFromTheirDescriptorsAndReleasedWithTheVoice) {
  EffectJournal& journal = RegisterRecordingEffect("HostedRecorder");
  EffectDescriptor first{"HostedRecorder", 11};
  EffectDescriptor second{"HostedRecorder", 22};
  const EffectDescriptor* positions[] = {&first, &second};
  EffectChain chain{2, positions};
  AudioVoice* submix = MakeSubmix(6, 0, &chain);
  ASSERT_EQ(journal.instances.size(), 2u);
  EXPECT_EQ(journal.instances[0].init_word, 11u);
  EXPECT_EQ(journal.instances[1].init_word, 22u);
  EXPECT_EQ(journal.instances[0].info_calls, 1);
  // 512 samples are two mixer frames of 256. No source plays, so the count also shows that an idle
  // submix still runs its chain.
  Render(512);
  EXPECT_EQ(journal.instances[1].frames, 2) << "every frame, with or without input";
  EXPECT_EQ(journal.instances[1].channel_count, 6);
  Forget(submix);
  ASSERT_EQ(AudioVoiceRelease(submix), kAudioOk);
  EXPECT_EQ(journal.instances[0].releases, 1);
  EXPECT_EQ(journal.instances[1].releases, 1);
  // A further frame must leave the count at 2: a released chain is no longer processed.
  Render(256);
  EXPECT_EQ(journal.instances[1].frames, 2);
}

TEST_F(EffectHostingTest, TheEffectProcessesTheSubmixFrameInPlace) {
  EffectJournal& journal = RegisterRecordingEffect("InPlaceRecorder");
  // Negating the samples makes the effect's work visible in the mix. The loop covers every
  // channel's run, which for this mono submix is 256 samples.
  journal.transform = [](float* samples, uint8_t channels) {
    for (uint32_t i = 0; i < channels * kAudioFrameSamples; ++i) {
      samples[i] = -samples[i];
    }
  };
  EffectDescriptor descriptor{"InPlaceRecorder", 0};
  const EffectDescriptor* positions[] = {&descriptor};
  EffectChain chain{1, positions};
  AudioVoice* submix = MakeSubmix(1, 0, &chain);
  Route(submix, nullptr, {{0, kiln::audio::kFrontLeft, 1.0f}});
  AudioVoice* source = MakeSource(1);
  Route(source, submix, {{0, 0, 1.0f}});
  Play(source, std::vector<float>(256, 0.25f), 1);
  std::vector<float> mix = Render(256);
  // The recorder noted 0.25 as its input while the mix holds -0.25, so what the effect wrote back
  // into the buffer is what went on to the output.
  EXPECT_EQ(journal.instances[0].first_sample, 0.25f);
  EXPECT_EQ(journal.instances[0].channel_count, 1);
  EXPECT_EQ(mix[kiln::audio::kFrontLeft], -0.25f);
}

// Each chain puts a working effect before the bad one, so creation fails halfway and has something
// to undo.
TEST_F(EffectHostingTest, ChainsThatCannotBeBuiltFailTheVoice) {
  EffectJournal& greedy = RegisterRecordingEffect("GreedyEffect");
  greedy.query_size = 64;
  greedy.alloc_size = 128;  // more than it said it needs
  EffectJournal& copying = RegisterRecordingEffect("CopyingEffect");
  copying.buffer_mode = 0;
  EffectJournal& fine = RegisterRecordingEffect("FineEffect");
  struct Case {
    const char* what;
    const char* effect_class;
    int32_t expected;
  };
  const Case cases[] = {
      {"an unregistered class", "NoSuchEffect", kAudioInvalidArgument},
      {"an allocation beyond its size", "GreedyEffect", kAudioFailure},
      {"an effect that does not work in place", "CopyingEffect", kAudioFailure},
  };
  for (const Case& c : cases) {
    EffectDescriptor good{"FineEffect", 0};
    EffectDescriptor bad{c.effect_class, 0};
    const EffectDescriptor* positions[] = {&good, &bad};
    EffectChain chain{2, positions};
    SubmixVoiceDescription description;
    description.channels = 6;
    description.effect_chain = &chain;
    // Starts as a non-null dummy value, so the null check below proves that the failing call
    // itself cleared the output.
    AudioVoice* voice = reinterpret_cast<AudioVoice*>(1);
    EXPECT_EQ(AudioCreateSubmixVoice(&description, &voice), c.expected) << c.what;
    EXPECT_EQ(voice, nullptr) << c.what;
    // Each case makes a new FineEffect instance, so back() is the one from the chain that has just
    // failed.
    EXPECT_EQ(fine.instances.back().releases, 1) << "the effects made so far are released";
  }
  // This effect was created before its buffer mode was found unfit, so it too has to be released,
  // exactly once.
  EXPECT_EQ(copying.instances.back().releases, 1);
}

// One effect writing NaN and infinity must not silence the mix: its samples are zeroed,
// and everything else goes on.
TEST_F(EffectHostingTest, NonFiniteEffectOutputIsZeroed) {
  EffectJournal& journal = RegisterRecordingEffect("BrokenEffect");
  // Channels lie one after another: indexes 3 and 4 hit front left at those frames, and
  // kAudioFrameSamples + 9 hits front right at frame 9. This happens again in every frame.
  journal.transform = [](float* samples, uint8_t) {
    samples[3] = std::nanf("");
    samples[4] = INFINITY;
    samples[kAudioFrameSamples + 9] = -INFINITY;
  };
  EffectDescriptor descriptor{"BrokenEffect", 0};
  const EffectDescriptor* positions[] = {&descriptor};
  EffectChain chain{1, positions};
  AudioVoice* broken = MakeSubmix(6, 0, &chain);
  AudioVoice* through = MakeSource(1);
  AudioVoice* direct = MakeSource(1);
  Route(through, broken, {{0, kiln::audio::kFrontLeft, 1.0f}, {0, kiln::audio::kFrontRight, 1.0f}});
  // This source bypasses the broken submix, so it shows whether the damage stays within the
  // effect's own output.
  Route(direct, nullptr, {{0, kiln::audio::kFrontRight, 1.0f}});
  Play(through, std::vector<float>(512, 0.25f), 1);
  Play(direct, std::vector<float>(512, 0.5f), 1);
  std::vector<float> mix = Render(512);
  for (float sample : mix) {
    ASSERT_TRUE(std::isfinite(sample));
  }
  std::vector<float> left = ChannelOf(mix, kAudioMaxChannels, kiln::audio::kFrontLeft);
  std::vector<float> right = ChannelOf(mix, kAudioMaxChannels, kiln::audio::kFrontRight);
  // The bad sample becomes 0 while its neighbour at 5 keeps 0.25. On the right, frame 9 has 0 +
  // 0.5 and frame 10 has 0.25 + 0.5 = 0.75.
  EXPECT_EQ(left[3], 0.0f);
  EXPECT_EQ(left[5], 0.25f);
  EXPECT_EQ(right[9], 0.5f) << "the direct voice is still heard where the effect failed";
  EXPECT_EQ(right[10], 0.75f);
  // Frame 100 of the second block: bad output in the first block does not switch the effect off.
  EXPECT_EQ(left[256 + 100], 0.25f);
}

#if defined(__SSE__)
// Effects run with denormals flushed to zero; the rendering thread gets its own floating-
// point mode back afterwards.
TEST_F(EffectHostingTest, EffectsRunWithDenormalsFlushed) {
  EffectJournal& journal = RegisterRecordingEffect("ModeRecorder");
  unsigned mode_inside = 0;
  // The register belongs to the thread, so it has to be read from inside the effect's processing
  // to show the mode that effects run in.
  journal.transform = [&](float*, uint8_t) { mode_inside = _mm_getcsr(); };
  EffectDescriptor descriptor{"ModeRecorder", 0};
  const EffectDescriptor* positions[] = {&descriptor};
  EffectChain chain{1, positions};
  MakeSubmix(1, 0, &chain);
  unsigned before = _mm_getcsr();
  Render(256);
  constexpr unsigned kFlushBits = 0x8040;  // flush to zero, denormals are zero
  // Masked, because the rounding and exception bits may hold anything; both flush bits must be
  // set.
  EXPECT_EQ(mode_inside & kFlushBits, kFlushBits);
  // Compares the whole register, so any other bit left changed on the rendering thread fails too.
  EXPECT_EQ(_mm_getcsr(), before);
}
#endif

}  // namespace
}  // namespace console::testing
