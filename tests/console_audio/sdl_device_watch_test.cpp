// What the SDL device output does once its device plays: a device that SDL finds lost while
// it calls back on, one whose callbacks just stop, a run that begins without a device, a
// server that never answers, a device found again that has no six-channel layout, and one
// that takes sound with no time passing, as ALSA's null plug-in does. Stand-in drivers call
// back on threads of their own, as SDL's audio thread does, and the device's time is the
// test's.
#include <atomic>
#include <functional>
#include <memory>
#include <regex>
#include <string>
#include <thread>
#include <vector>

#include <gtest/gtest.h>

#include "fake_sdl_audio.h"
#include "kiln/audio/render_pipeline.h"
#include "kiln/audio/sdl/sdl_device_output.h"
#include "output_test_support.h"
#include "tests/support/hang_guard.h"
#include "tests/support/scoped_env.h"

namespace kiln::audio::sdl {
namespace {

using starvane::testing::ScopedEnv;
using starvane::testing::WaitUntil;
using testing::AudioLog;
using testing::FakeAudio;
using testing::kServerGone;
using testing::Loss;
using testing::Pace;
using testing::RampSource;
using testing::TestClock;

// The output on the stand-in drivers, playing a ramp, the user having chosen no driver.
struct WatchedOutput {
  WatchedOutput(FakeAudio& audio, TestClock& clock)
      : no_choice("SDL_AUDIODRIVER", nullptr),
        output(SDLDeviceOutput::Open({}, audio.Calls(), clock)),
        pipeline(output->channel_count(), nullptr) {
    pipeline.SetSource(&source);
    output->Start(&pipeline);
  }
  // The output's mixer renders into the pipeline until it ends.
  ~WatchedOutput() { output.reset(); }

  // The first of the log's lines that match `pattern`, once one does.
  std::string WaitForLine(const std::string& pattern) {
    std::vector<std::string> lines;
    if (!WaitUntil([&] { return !(lines = log.Matching(pattern)).empty(); })) {
      ADD_FAILURE() << "nothing matched " << pattern << " in "
                    << ::testing::PrintToString(log.Matching(""));
      return "";
    }
    return lines.front();
  }

  ScopedEnv no_choice;
  AudioLog log;
  std::unique_ptr<SDLDeviceOutput> output;
  RampSource source;
  RenderPipeline pipeline;
};

// The regex of a figure of milliseconds no smaller than `least_seconds`.
std::string AtLeast(int least_seconds) {
  return "(?:[" + std::to_string(least_seconds) + "-9]|[1-9][0-9])[0-9]{3}";
}

// The regex of the totals of a run that lacked a device for at least `least_seconds`,
// `lacked` saying how; its first group is the silence counted, in milliseconds.
std::string TotalsLacking(const std::string& lacked, int least_seconds) {
  return "warning The audio device ran dry [0-9]+ times in this run \\(([0-9]+) ms of "
         "silence\\); " +
         lacked + ", and it played " + AtLeast(least_seconds) + " ms without one";
}

// The server goes while the device plays, and comes back after a first try to open a
// device again failed, whether SDL finds the device lost or its callbacks just stop: the
// loss is said, naming the driver, the game plays on the dummy driver meanwhile, the device
// opens again at the next try, the sound reaches it, and the totals count the loss and the
// time without a device.
TEST(SDLDeviceWatchTest, ALostDeviceIsSaidOpenedAgainAndCountedInTheTotals) {
  for (const Loss loss : {Loss::kReported, Loss::kCallbacksStop}) {
    SCOPED_TRACE(loss == Loss::kReported ? "SDL finds it lost" : "its callbacks stop");
    TestClock clock;
    FakeAudio audio({{"alsa", Pace::kRealTime}});
    WatchedOutput run(audio, clock);
    ASSERT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));

    audio.TakeTheServerAway(loss);
    EXPECT_EQ(run.WaitForLine("was lost"),
              "warning The sound device on SDL driver alsa was lost: the game plays on without "
              "sound and tries to open one again every 1.5 s");
    ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 1; }));
    clock.Leap(SDLDeviceOutput::kReopenInterval);
    EXPECT_EQ(run.WaitForLine("opened again"),
              std::string("info No sound device opened again yet (") + kServerGone +
                  "): the game tries every 1.5 s");
    ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 2; }));

    audio.BringTheServerBack();
    const uint64_t sound_before = audio.sound("alsa");
    clock.Leap(SDLDeviceOutput::kReopenInterval);
    const std::string back = run.WaitForLine("is back");
    EXPECT_TRUE(std::regex_match(back, std::regex("info Sound is back after " + AtLeast(3) +
                                                  " ms without a device: SDL driver alsa, 6 "
                                                  "channels at 48000 Hz")))
        << back;
    EXPECT_TRUE(WaitUntil([&] { return audio.sound("alsa") > sound_before; }))
        << "no sound reached the device opened again";
    EXPECT_EQ(audio.opened("alsa"), 2u);

    run.output->LogRunTotals();
    const std::string totals = run.WaitForLine("in this run");
    EXPECT_TRUE(std::regex_match(
        totals, std::regex(TotalsLacking("its sound device was lost once", /*least_seconds=*/3))))
        << totals;
    run.output.reset();
    EXPECT_EQ(audio.devices_open(), 0u);
    EXPECT_EQ(run.log.Matching("was lost|opened again|is back|in this run").size(), 4u)
        << "each said once";
  }
}

// The server is not there yet when the run begins, and comes up later: the run says it
// has no sound and looks for a device every 1.5 s, says when sound begins, and its totals
// say how long it played without a device.
TEST(SDLDeviceWatchTest, ARunThatBeginsWithoutADeviceFindsOneOnceThereIsOne) {
  TestClock clock;
  FakeAudio audio({{"alsa", Pace::kRealTime}}, /*server_there=*/false);
  WatchedOutput run(audio, clock);
  EXPECT_EQ(run.WaitForLine("could be opened"),
            std::string("warning No sound device could be opened (") + kServerGone +
                "): the game runs without sound");
  EXPECT_EQ(run.WaitForLine("tries to open"),
            "info The game tries to open a sound device every 1.5 s");
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 2; })) << "no second try";

  audio.BringTheServerBack();
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  const std::string begins = run.WaitForLine("begins");
  EXPECT_TRUE(std::regex_match(begins, std::regex("info Sound begins after " + AtLeast(3) +
                                                  " ms without a device: SDL driver alsa, 6 "
                                                  "channels at 48000 Hz")))
      << begins;
  EXPECT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));
  run.output->LogRunTotals();
  const std::string totals = run.WaitForLine("in this run");
  EXPECT_TRUE(std::regex_match(
      totals, std::regex(TotalsLacking("it began without a sound device", /*least_seconds=*/3))))
      << totals;
  EXPECT_TRUE(run.log.Matching("opened again|is back|no sound device").empty())
      << ::testing::PrintToString(run.log.Matching(""));
}

// Runs a step on a thread of its own. Once the test is done with it, the server answers,
// so that a step still waiting for it returns, and the thread is joined.
class Step {
 public:
  Step(FakeAudio& audio, std::function<void()> step)
      : audio_(audio), thread_([this, step = std::move(step)] {
          step();
          done_ = true;
        }) {}
  ~Step() {
    audio_.AnswerAgain();
    thread_.join();
  }
  bool Returns() {
    return WaitUntil([this] { return done_.load(); });
  }

 private:
  FakeAudio& audio_;
  std::atomic<bool> done_{false};
  std::thread thread_;
};

// A server that takes the connection and never answers, at the run's start or when the
// device is opened again after a loss: the run goes on, its totals are written and its end
// comes while the open still waits; once the server answers, what it opened is closed and
// the drivers are let go.
TEST(SDLDeviceWatchTest, AServerThatNeverAnswersHoldsNeitherTheTotalsNorTheEnd) {
  for (const bool at_start : {true, false}) {
    SCOPED_TRACE(at_start ? "at the start" : "opened again");
    ScopedEnv no_choice("SDL_AUDIODRIVER", nullptr);
    AudioLog log;
    TestClock clock;
    FakeAudio audio({{"alsa", Pace::kRealTime}});
    RampSource source;
    if (at_start) {
      audio.HangTheServer();
    }
    std::unique_ptr<SDLDeviceOutput> output;
    Step opening(audio, [&] { output = SDLDeviceOutput::Open({}, audio.Calls(), clock); });
    ASSERT_TRUE(opening.Returns());
    ASSERT_NE(output, nullptr);
    RenderPipeline pipeline(output->channel_count(), nullptr);
    pipeline.SetSource(&source);
    output->Start(&pipeline);
    std::string totals = "^info This run had no sound device: its sound was mixed and not played$";
    if (at_start) {
      EXPECT_EQ(log.Matching("could be opened"),
                std::vector<std::string>{"warning No sound device could be opened (SDL's audio has "
                                         "not answered in 3 s): the game runs without sound"});
    } else {
      ASSERT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));
      audio.TakeTheServerAway();
      ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 1; }));
      audio.HangTheServer();
      clock.Leap(SDLDeviceOutput::kReopenInterval);
      totals = "^" + TotalsLacking("its sound device was lost once", /*least_seconds=*/1) + "$";
    }
    ASSERT_TRUE(WaitUntil([&] { return audio.opens_waiting() == 1; }));

    Step totals_step(audio, [&] { output->LogRunTotals(); });
    EXPECT_TRUE(totals_step.Returns()) << "the totals waited for the server";
    EXPECT_EQ(log.Matching(totals).size(), 1u) << ::testing::PrintToString(log.Matching(""));
    Step end(audio, [&] { output.reset(); });
    EXPECT_TRUE(end.Returns()) << "the end waited for the server";
    EXPECT_EQ(audio.opens_waiting(), 1u);

    audio.AnswerAgain();
    EXPECT_TRUE(WaitUntil([&] { return audio.calls_released(); }));
    EXPECT_EQ(audio.devices_open(), 0u);
    EXPECT_EQ(log.Matching("in this run|no sound device").size(), 1u);
  }
}

// An output whose end left its thread inside SDL's audio, an open waiting for a server that
// never answers, and the next output of the process: SDL's audio is one state for the
// process, so the next output calls none of it until the first has left, and then opens
// its device as at any start.
TEST(SDLDeviceWatchTest, AnOutputLeftInsideSDLKeepsTheNextOutOfItUntilItLeaves) {
  ScopedEnv no_choice("SDL_AUDIODRIVER", nullptr);
  AudioLog log;
  TestClock clock;
  FakeAudio first({{"alsa", Pace::kRealTime}});
  RampSource source;
  auto output = SDLDeviceOutput::Open({}, first.Calls(), clock);
  ASSERT_NE(output, nullptr);
  RenderPipeline pipeline(output->channel_count(), nullptr);
  pipeline.SetSource(&source);
  output->Start(&pipeline);
  ASSERT_TRUE(WaitUntil([&] { return first.sound("alsa") > 0; }));
  first.TakeTheServerAway();
  ASSERT_TRUE(WaitUntil([&] { return first.opened("dummy") == 1; }));
  first.HangTheServer();
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  ASSERT_TRUE(WaitUntil([&] { return first.opens_waiting() == 1; }));
  std::atomic<bool> ended{false};
  std::thread end([&] {
    output.reset();
    ended = true;
  });
  if (!WaitUntil([&] { return ended.load(); })) {
    ADD_FAILURE() << "the end waited for the server";
    first.AnswerAgain();
  }
  end.join();

  FakeAudio next({{"alsa", Pace::kRealTime}});
  std::atomic<bool> called{false};
  std::atomic<bool> called_while_inside{false};
  SDLDeviceCalls calls = next.Calls();
  calls.drivers = [&, drivers = calls.drivers] {
    called_while_inside = called_while_inside || first.opens_waiting() > 0;
    called = true;
    return drivers();
  };
  std::unique_ptr<SDLDeviceOutput> next_output;
  Step opening(next, [&] { next_output = SDLDeviceOutput::Open({}, calls, clock); });
  // Nothing to wait for: the next output is not to call SDL while the first is inside it.
  std::this_thread::sleep_for(std::chrono::milliseconds(200));
  EXPECT_FALSE(called) << "the next output called SDL's audio while the first was inside it";
  first.AnswerAgain();
  ASSERT_TRUE(opening.Returns());
  ASSERT_NE(next_output, nullptr);
  EXPECT_TRUE(called);
  EXPECT_FALSE(called_while_inside);
  EXPECT_EQ(log.Matching("^info Audio output: SDL driver alsa, 6 channels").size(), 2u)
      << ::testing::PrintToString(log.Matching(""));
  next_output.reset();
  EXPECT_TRUE(WaitUntil([&] { return first.calls_released(); }));
  EXPECT_EQ(first.devices_open(), 0u);
}

// The device found again after a loss has no six-channel layout, as an ALSA default device
// that defines no surround51: the six-channel mix plays on it in stereo, downmixed, as a
// fresh start would have found it.
TEST(SDLDeviceWatchTest, ADeviceFoundAgainWithNoSixChannelLayoutPlaysTheMixInStereo) {
  TestClock clock;
  FakeAudio audio({{"alsa", Pace::kRealTime}});
  WatchedOutput run(audio, clock);
  ASSERT_EQ(run.output->channel_count(), 6u);
  ASSERT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));
  audio.TakeTheServerAway();
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 1; }));
  audio.BringTheServerBack(/*six_channels=*/false);
  const uint64_t sound_before = audio.sound("alsa");
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  const std::string back = run.WaitForLine("is back");
  EXPECT_TRUE(std::regex_search(back, std::regex("SDL driver alsa, 2 channels at 48000 Hz$")))
      << back;
  EXPECT_TRUE(WaitUntil([&] { return audio.sound("alsa") > sound_before + 48000; }))
      << "no sound reached the stereo device";
  EXPECT_EQ(audio.jumps("alsa"), 0u) << "the stereo device did not play the mix as it goes on";
  EXPECT_TRUE(run.log.Matching("opened again").empty())
      << ::testing::PrintToString(run.log.Matching(""));
}

// The device a try finds after a loss takes sound with no time passing: it is said once
// and is no device, sound is not said to be back, its shortfalls are not counted, and the
// tries go on until a device that plays in real time is there.
TEST(SDLDeviceWatchTest, ADeviceFoundFasterThanRealTimeOnATryIsNoDevice) {
  TestClock clock;
  FakeAudio audio({{"alsa", Pace::kRealTime}});
  WatchedOutput run(audio, clock);
  ASSERT_TRUE(WaitUntil([&] { return audio.sound("alsa") > 0; }));
  audio.TakeTheServerAway();
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 1; }));
  audio.SetPace("alsa", Pace::kNoTimePassing);
  audio.BringTheServerBack();
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  run.WaitForLine("faster than real time");
  ASSERT_TRUE(WaitUntil([&] { return audio.opened("dummy") == 2; }));
  EXPECT_TRUE(run.log.Matching("is back").empty()) << "a device no one hears was said to be back";

  audio.SetPace("alsa", Pace::kRealTime);
  const uint64_t sound_before = audio.sound("alsa");
  clock.Leap(SDLDeviceOutput::kReopenInterval);
  EXPECT_TRUE(std::regex_search(run.WaitForLine("is back"),
                                std::regex("SDL driver alsa, 6 channels at 48000 Hz$")));
  EXPECT_TRUE(WaitUntil([&] { return audio.sound("alsa") > sound_before + 48000; }))
      << "no sound reached the device that plays";
  EXPECT_EQ(audio.opened("alsa"), 3u);
  run.output->LogRunTotals();
  // The shortfalls of the device no one hears are no dropouts: what silence is counted is
  // the devices' that play, a period or so where a busy machine was late.
  const std::string totals = run.WaitForLine("in this run");
  std::smatch silence;
  ASSERT_TRUE(std::regex_match(
      totals, silence,
      std::regex(TotalsLacking("its sound device was lost once", /*least_seconds=*/3))))
      << totals;
  EXPECT_LT(std::stoi(silence[1]), 500) << totals;
  EXPECT_EQ(run.log.Matching("faster than real time|is back").size(), 2u);
}

// Callbacks served with no time passing: the device is found faster than real time at
// once, said once, stops taking from the mix, and is replaced by the dummy driver; no
// dropout is claimed for it, and the run had no sound device.
TEST(SDLDeviceWatchTest, ADeviceFasterThanRealTimeIsSaidOnceAndClaimsNoSilence) {
  TestClock clock;
  clock.Stop();
  FakeAudio audio({{"alsa", Pace::kNoTimePassing}});
  WatchedOutput run(audio, clock);
  const std::string faster = run.WaitForLine("faster than real time");
  EXPECT_TRUE(std::regex_match(
      faster,
      std::regex("warning The sound device on SDL driver alsa took [0-9]+ ms of sound in 0 "
                 "ms, faster than real time \\(as ALSA's null plug-in does\\): no one hears "
                 "it, and the game runs on without sound")))
      << faster;
  ASSERT_TRUE(WaitUntil([&] { return audio.sound("dummy") > 0; }));
  run.output->LogRunTotals();
  run.output.reset();
  // What the judgement lets through: a second of sound, and the period that passed it.
  EXPECT_LE(audio.sound("alsa"), kSampleRate + 1024);
  EXPECT_EQ(audio.devices_open(), 0u);
  EXPECT_EQ(run.log.Matching("faster than real time").size(), 1u);
  EXPECT_TRUE(run.log.Matching("ran dry|was lost").empty())
      << ::testing::PrintToString(run.log.Matching(""));
  EXPECT_EQ(
      run.log.Matching("^info This run had no sound device: its sound was mixed and not played$")
          .size(),
      1u);
}

}  // namespace
}  // namespace kiln::audio::sdl
