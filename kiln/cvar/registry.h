// The flag module's registry, shared by its source files.
#pragma once

#include <map>
#include <mutex>
#include <string>

#include "kiln/cvar/cvar.h"

namespace kiln::cvar::detail {

struct FlagRecord {
  FlagEntry entry;
  ValueSource source = ValueSource::kDefault;
};

struct Registry {
  std::mutex mutex;
  std::map<std::string, FlagRecord, std::less<>> flags;
  struct Callback {
    std::string flag;
    ChangeCallback callback;
  };
  std::map<uint64_t, Callback> callbacks;
  uint64_t next_callback_id = 1;
};

// Constructed on first use, so flags defined in static objects can register at any time.
Registry& GetRegistry();

}  // namespace kiln::cvar::detail
