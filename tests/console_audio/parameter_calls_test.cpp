// Parameter-call result codes, and the engine lock held inside a parameter call.
#include <atomic>
#include <chrono>
#include <thread>

#include "console/audio/engine_lock.h"
#include "tests/console_audio/audio_test_support.h"

namespace console::testing {
namespace {

// Gives each test a submix whose chain has a recording effect at position 0 and nothing at
// position 1, and a source voice without a chain. The descriptors and the chain point to one
// another, so they are members and stay valid for the whole test.
class ParameterCallsTest : public AudioTest {
 protected:
  void SetUp() override {
    // SetUp runs for every test, but the static registers the effect once per process. The journal
    // is therefore shared between tests, and whatever one of them leaves in it is seen by the
    // next.
    static EffectJournal& shared = RegisterRecordingEffect("ParameterRecorder");
    journal_ = &shared;
    // The lock test installs a callback that captures its locals by reference. Left in place, a
    // later test's parameter call would run it after those locals are gone.
    journal_->on_set_parameter = nullptr;
    descriptor_ = {"ParameterRecorder", 0};
    positions_[0] = &descriptor_;
    positions_[1] = nullptr;  // an empty position
    chain_ = {2, positions_};
    submix_ = MakeSubmix(6, 0, &chain_);
    source_ = MakeSource(1);
  }

  // The newest instance is the one in this test's submix as long as the test makes no further
  // voice with the recording effect.
  EffectJournal::Instance& effect() { return journal_->instances.back(); }

  EffectJournal* journal_ = nullptr;
  EffectDescriptor descriptor_;
  const EffectDescriptor* positions_[2];
  EffectChain chain_;
  AudioVoice* submix_ = nullptr;
  AudioVoice* source_ = nullptr;
};

TEST_F(ParameterCallsTest, ResultCodes) {
  float value = 0.75f;
  float nan = std::nanf("");
  uint8_t bytes[48] = {};
  ParameterBlockDescriptor block{bytes, sizeof(bytes)};
  // The size is plausible and only the pointer is null, so the refusal has to come from the
  // pointer.
  ParameterBlockDescriptor empty_block{nullptr, 48};
  AudioVoice* released = MakeSource(1);
  Forget(released);
  AudioVoiceRelease(released);
  struct Case {
    const char* what;
    AudioVoice* voice;
    uint8_t effect;
    uint32_t parameter;
    uint32_t kind;
    const void* value;
    int32_t expected;
    bool reaches_effect;
  };
  // An index inside the chain with nothing there is a failure, while one at or past the count of 2
  // is an invalid argument. Parameter 9 gets as far as the effect, whose own code comes back
  // unchanged; the other refusals must happen before the effect is called.
  const Case cases[] = {
      {"accepted", submix_, 0, 1, kParameterKindFloat, &value, kAudioOk, true},
      {"the effect's own refusal", submix_, 0, 9, kParameterKindFloat, &value, kEffectBadParameter,
       true},
      {"a block", submix_, 0, 2, kParameterKindBlock, &block, kAudioOk, true},
      {"no voice", nullptr, 0, 1, kParameterKindFloat, &value, kAudioInvalidArgument, false},
      {"a released voice", released, 0, 1, kParameterKindFloat, &value, kAudioInvalidArgument,
       false},
      {"a source voice has no chain", source_, 0, 1, kParameterKindFloat, &value,
       kAudioInvalidArgument, false},
      {"the position at the chain's end", submix_, 2, 1, kParameterKindFloat, &value,
       kAudioInvalidArgument, false},
      {"far beyond the chain", submix_, 255, 1, kParameterKindFloat, &value, kAudioInvalidArgument,
       false},
      {"an empty position", submix_, 1, 1, kParameterKindFloat, &value, kAudioFailure, false},
      {"NaN", submix_, 0, 1, kParameterKindFloat, &nan, kAudioInvalidArgument, false},
      {"an index beyond a byte", submix_, 0, 256, kParameterKindFloat, &value,
       kAudioInvalidArgument, false},
      {"an unknown value kind", submix_, 0, 1, 2, &value, kAudioInvalidArgument, false},
      {"no value", submix_, 0, 1, kParameterKindFloat, nullptr, kAudioInvalidArgument, false},
      {"a block without bytes", submix_, 0, 1, kParameterKindBlock, &empty_block,
       kAudioInvalidArgument, false},
  };
  for (const Case& c : cases) {
    // The count runs on through the cases, so each case compares with its own starting point.
    int calls_before = effect().set_calls;
    EXPECT_EQ(AudioVoiceSetParameters(c.voice, c.effect, c.parameter, c.kind, c.value), c.expected)
        << c.what;
    EXPECT_EQ(effect().set_calls > calls_before, c.reaches_effect) << c.what;
  }
}

TEST_F(ParameterCallsTest, RefusedReadsLeaveAZeroValue) {
  ParameterValue value;
  EXPECT_EQ(AudioVoiceGetParameters(submix_, 0, 2, kParameterKindFloat, &value), kAudioOk);
  EXPECT_EQ(value.value, 2.5f);
  struct Case {
    AudioVoice* voice;
    uint8_t effect;
    uint32_t parameter;
    uint32_t kind;
    int32_t expected;
  };
  const Case cases[] = {
      {nullptr, 0, 0, kParameterKindFloat, kAudioInvalidArgument},
      {submix_, 2, 0, kParameterKindFloat, kAudioInvalidArgument},
      {submix_, 1, 0, kParameterKindFloat, kAudioFailure},
      {submix_, 0, 300, kParameterKindFloat, kAudioInvalidArgument},
      {submix_, 0, 0, 7, kAudioInvalidArgument},
      {submix_, 0, 6, kParameterKindFloat, kEffectBadParameter},
  };
  for (const Case& c : cases) {
    // All three members are filled with something other than zero before each call. Otherwise a
    // refused read that left the value untouched would look the same as one that cleared it.
    value.value = 123.0f;
    value.block = &value;
    value.block_size = 99;
    EXPECT_EQ(AudioVoiceGetParameters(c.voice, c.effect, c.parameter, c.kind, &value), c.expected);
    EXPECT_EQ(value.value, 0.0f);
    EXPECT_EQ(value.block, nullptr);
    EXPECT_EQ(value.block_size, 0u);
  }
  EXPECT_EQ(AudioVoiceGetParameters(submix_, 0, 0, kParameterKindFloat, nullptr),
            kAudioInvalidArgument);
}

// While the effect handles the call, another thread cannot take the engine lock; the
// lock is recursive, so the effect itself can.
TEST_F(ParameterCallsTest, TheEngineLockIsHeldInsideTheCall) {
  std::atomic<bool> other_thread_got_it{false};
  // Declared outside the callback because the thread outlives it. Joining inside the callback
  // would deadlock: the thread waits for the engine lock, which is held until the parameter call
  // returns.
  std::thread other;
  journal_->on_set_parameter = [&] {
    AudioEngineLockGuard again;
    other = std::thread([&] {
      AudioEngineLockGuard lock;
      other_thread_got_it = true;
    });
    // Gives the other thread time to start and reach the lock before the flag is read.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    EXPECT_FALSE(other_thread_got_it.load());
  };
  float value = 1.0f;
  EXPECT_EQ(AudioVoiceSetParameters(submix_, 0, 0, kParameterKindFloat, &value), kAudioOk);
  // The call has returned and let go of the lock, so the thread can finish. Joining first also
  // guarantees that its store is visible to the check below.
  other.join();
  EXPECT_TRUE(other_thread_got_it.load());
}

}  // namespace
}  // namespace console::testing
