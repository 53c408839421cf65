/*
 * Copies fault notes into a fixed array and writes them to the log later, when Flush also resets
 * the count.
 */
#include "console/audio/effect_fault_log.h"

#include <algorithm>
#include <cstring>

#include "kiln/logging/logging.h"

namespace console::audio {

void EffectFaultLog::Note(const char* class_name, uint8_t position) {
  if (count_ < entries_.size()) {
    Entry& entry = entries_[count_];
    std::strncpy(entry.class_name.data(), class_name, entry.class_name.size() - 1);
    // strncpy adds no terminator to a name of 63 characters or more.
    entry.class_name.back() = '\0';
    entry.position = position;
  }
  // Counts notes that found no room too: after six, Flush logs the four kept and reports 2 more.
  ++count_;
}

void EffectFaultLog::Flush() {
  uint32_t kept = std::min<uint32_t>(count_, entries_.size());
  for (uint32_t i = 0; i < kept; ++i) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                  "Effect {} at chain position {} produced non-finite samples; they were "
                  "silenced",
                  entries_[i].class_name.data(), entries_[i].position);
  }
  if (count_ > kept) {
    KILN_LOG_WARN(KILN_LOG_CATEGORY("audio"),
                  "{} more effects produced non-finite samples; they were silenced", count_ - kept);
  }
  count_ = 0;
}

}  // namespace console::audio
