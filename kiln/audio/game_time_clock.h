// Renders the mix in game time: exactly kSamplesPerPresentedFrame frames per presented
// frame, on the presenting thread, so a headless run's capture is the same on every
// machine.
#pragma once

#include <cstdint>
#include <memory>

#include "kiln/audio/render_pipeline.h"

namespace kiln::audio {

static_assert(kSampleRate % 60 == 0);
constexpr uint32_t kSamplesPerPresentedFrame = kSampleRate / 60;

class GameTimeClock {
 public:
  explicit GameTimeClock(RenderPipeline* pipeline);
  // After it returns, no frame listener renders into the pipeline any more.
  ~GameTimeClock();
  GameTimeClock(const GameTimeClock&) = delete;
  GameTimeClock& operator=(const GameTimeClock&) = delete;

 private:
  struct Shared;
  std::shared_ptr<Shared> shared_;
  uint64_t listener_id_;
};

}  // namespace kiln::audio
