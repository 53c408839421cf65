/*
 * Keeps one process-wide set of runtime callbacks, which binding replaces as a whole.
 */
#include "translation/runtime_services.h"

#include <cstdio>
#include <cstdlib>

namespace translation {
namespace {

[[noreturn]] void Unbound(const char* service) {
  std::fprintf(stderr, "translated code asked for %s before the runtime was set up\n", service);
  std::abort();
}

RuntimeServices& Services() {
  // These starting entries stand until binding; Unbound does not return, so the lambdas need no
  // return value, even where a reference is due.
  static RuntimeServices services = {
      [](uint32_t) -> GuestFunction { Unbound("an indirect-call target"); },
      []() -> std::recursive_mutex& { Unbound("the global critical region"); },
      []() -> uint64_t { Unbound("the time base"); },
      [](TrapLogLevel, std::string_view) { Unbound("the trap log"); },
  };
  return services;
}

}  // namespace

void BindRuntimeServices(const RuntimeServices& services) {
  Services() = services;
}

const RuntimeServices& BoundRuntimeServices() {
  return Services();
}

}  // namespace translation
