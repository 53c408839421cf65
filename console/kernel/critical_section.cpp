/*
 * Each section wraps a recursive mutex, so its holder may enter again but must leave as many
 * times.
 */
#include "console/kernel/critical_section.h"

namespace console::kernel {

void RtlInitializeCriticalSection(CriticalSection* /*section*/) {}

void RtlEnterCriticalSection(CriticalSection* section) {
  section->mutex.lock();
}

void RtlLeaveCriticalSection(CriticalSection* section) {
  section->mutex.unlock();
}

}  // namespace console::kernel
