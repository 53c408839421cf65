// The memory a voice's effects live in. Each factory may take as much as its class's
// QuerySize answered; the blocks are freed with the voice, after its effects' Release.
#pragma once

#include <cstdint>
#include <memory>
#include <vector>

#include "console/audio/audio_effect.h"

namespace console::audio {

class EffectMemory final : public EffectAllocator {
 public:
  EffectMemory() = default;
  EffectMemory(const EffectMemory&) = delete;
  EffectMemory& operator=(const EffectMemory&) = delete;

  // What the next factory may allocate, in bytes, in total.
  void SetBudget(uint32_t bytes) { budget_ = bytes; }

  // Null when the request exceeds what is left of the budget.
  void* Alloc(uint32_t byte_size) override;

 private:
  static constexpr std::align_val_t kAlignment{64};
  struct Free {
    void operator()(void* block) const { ::operator delete(block, kAlignment); }
  };
  std::vector<std::unique_ptr<void, Free>> blocks_;
  uint32_t budget_ = 0;
};

}  // namespace console::audio
