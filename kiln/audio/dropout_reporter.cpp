#include "kiln/audio/dropout_reporter.h"

#include <chrono>

namespace kiln::audio {
namespace {

// Often enough that a warning follows the run it names closely; the counter itself keeps
// warnings to one a second.
constexpr auto kReportInterval = std::chrono::milliseconds(250);

}  // namespace

DropoutReporter::DropoutReporter(DropoutCounter& counter, MixerPriority& mixer_priority)
    : thread_("audio dropouts", kReportInterval, [&counter, &mixer_priority] {
        counter.ReportEndedRuns(DropoutCounter::Clock::now());
        mixer_priority.ReportLeft();
      }) {}

}  // namespace kiln::audio
