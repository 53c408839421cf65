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

}  // namespace kiln
