// Effects whose output held non-finite samples, noted by the mixer during a frame
// (without allocating) and logged once the frame is done.
#pragma once

#include <array>
#include <cstdint>

namespace console::audio {

class EffectFaultLog {
 public:
  // Keeps the first few notes; `class_name` is copied.
  void Note(const char* class_name, uint8_t position);
  // Logs the notes and forgets them.
  void Flush();
  bool empty() const { return count_ == 0; }

 private:
  struct Entry {
    std::array<char, 64> class_name;
    uint8_t position;
  };
  std::array<Entry, 4> entries_{};
  uint32_t count_ = 0;
};

}  // namespace console::audio
