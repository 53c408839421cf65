#include "kiln/audio/dropout_reporter.h"

#include <chrono>

#include "kiln/base/thread_name.h"

namespace kiln::audio {
namespace {

// Often enough that a warning follows the run it names closely; the counter itself keeps
// warnings to one a second.
constexpr auto kReportInterval = std::chrono::milliseconds(250);

}  // namespace

DropoutReporter::DropoutReporter(DropoutCounter* counter, MixerPriority& mixer_priority)
    : counter_(counter), mixer_priority_(mixer_priority), thread_([this] { Loop(); }) {}

DropoutReporter::~DropoutReporter() {
  {
    std::lock_guard lock(mutex_);
    stopping_ = true;
  }
  stop_.notify_all();
  thread_.join();
}

void DropoutReporter::Loop() {
  SetCurrentThreadName("audio dropouts");
  std::unique_lock lock(mutex_);
  while (!stop_.wait_for(lock, kReportInterval, [this] { return stopping_; })) {
    if (counter_ != nullptr) {
      counter_->ReportEndedRuns(DropoutCounter::Clock::now());
    }
    mixer_priority_.ReportLeft();
  }
}

}  // namespace kiln::audio
