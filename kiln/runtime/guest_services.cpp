/*
 * Hands the translated code the runtime functions it calls back into: call target lookup, the
 * interrupt-disable lock, the tick count and trap logging.
 */
#include "kiln/runtime/guest_services.h"

#include "kiln/runtime/cpu_log.h"
#include "kiln/runtime/global_critical_region.h"
#include "kiln/runtime/guest_clock.h"
#include "kiln/runtime/indirect_call.h"
#include "translation/runtime_services.h"

namespace kiln::runtime {
namespace {

void LogTrap(translation::TrapLogLevel level, std::string_view message) {
  const auto spd_level =
      level == translation::TrapLogLevel::kDebug ? spdlog::level::debug : spdlog::level::warn;
  // The message goes in as an argument, so braces in it are not read as format fields.
  LogTo(CpuLogCategory(), spd_level, spdlog::source_loc{__FILE__, __LINE__, "ppc_trap"}, "{}",
        message);
}

}  // namespace

void BindGuestServices() {
  translation::BindRuntimeServices({
      &ResolveIndirectFunction,
      &thread::global_critical_region::mutex,
      &chrono::Clock::QueryGuestTickCount,
      &LogTrap,
  });
}

}  // namespace kiln::runtime
