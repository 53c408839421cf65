/*
 * Sets and reads the calling thread's name through pthread, with a scope object that restores the
 * earlier name.
 */
#include "kiln/base/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace kiln {

void SetCurrentThreadName(std::string_view name) {
  // Zeroed and one byte longer than the copy can fill, so the text stays terminated.
  char text[kMaxThreadNameLength + 1] = {};
  std::memcpy(text, name.data(), std::min(name.size(), kMaxThreadNameLength));
  pthread_setname_np(pthread_self(), text);
}

std::string CurrentThreadName() {
  char text[kMaxThreadNameLength + 1] = {};
  pthread_getname_np(pthread_self(), text, sizeof(text));
  return text;
}

ScopedThreadName::ScopedThreadName(std::string_view name) : previous_(CurrentThreadName()) {
  SetCurrentThreadName(name);
}

ScopedThreadName::~ScopedThreadName() {
  SetCurrentThreadName(previous_);
}

}  // namespace kiln
