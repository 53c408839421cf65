#include "kiln/base/thread_name.h"

#include <pthread.h>

#include <algorithm>
#include <cstring>

namespace kiln {

void SetCurrentThreadName(std::string_view name) {
  char text[kMaxThreadNameLength + 1] = {};
  std::memcpy(text, name.data(), std::min(name.size(), kMaxThreadNameLength));
  pthread_setname_np(pthread_self(), text);
}

ScopedThreadName::ScopedThreadName(std::string_view name) {
  pthread_getname_np(pthread_self(), previous_, sizeof(previous_));
  SetCurrentThreadName(name);
}

ScopedThreadName::~ScopedThreadName() {
  pthread_setname_np(pthread_self(), previous_);
}

}  // namespace kiln
