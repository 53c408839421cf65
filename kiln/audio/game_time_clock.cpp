#include "kiln/audio/game_time_clock.h"

#include <mutex>

#include "kiln/chrono/frame_clock.h"

namespace kiln::audio {

// The frame clock may still be running a copy of the listener after it was removed, so
// the listener holds this record rather than the clock.
struct GameTimeClock::Shared {
  std::mutex mutex;
  RenderPipeline* pipeline;
};

GameTimeClock::GameTimeClock(RenderPipeline* pipeline) : shared_(std::make_shared<Shared>()) {
  shared_->pipeline = pipeline;
  listener_id_ = kiln::chrono::AddFrameListener([shared = shared_](uint64_t) {
    std::lock_guard lock(shared->mutex);
    if (shared->pipeline != nullptr) {
      shared->pipeline->Render(nullptr, kSamplesPerPresentedFrame);
    }
  });
}

GameTimeClock::~GameTimeClock() {
  kiln::chrono::RemoveFrameListener(listener_id_);
  std::lock_guard lock(shared_->mutex);
  shared_->pipeline = nullptr;
}

}  // namespace kiln::audio
