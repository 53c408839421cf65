/*
 * Draws three lines of frame statistics, taken from a replaceable provider or, without one, from
 * ImGui's averaged frame rate and the presented-frame counter.
 */
#include "kiln/ui/debug_overlay_dialog.h"

#include <cinttypes>

#include "kiln/chrono/frame_clock.h"

namespace kiln::ui {

DebugOverlayDialog::DebugOverlayDialog(ImGuiDrawer* drawer, FrameStatsProvider provider)
    : ImGuiDialog(drawer), provider_(std::move(provider)) {
  Attach();
}

DebugOverlayDialog::~DebugOverlayDialog() {
  Detach();
}

void DebugOverlayDialog::SetFrameStatsProvider(FrameStatsProvider provider) {
  std::lock_guard lock(provider_mutex_);
  provider_ = std::move(provider);
}

void DebugOverlayDialog::OnDraw(ImGuiIO& io) {
  FrameStats stats;
  {
    // The lock is held during the provider's call, so SetFrameStatsProvider returns only when no
    // call to the old provider is running. A provider must not call SetFrameStatsProvider itself,
    // or it would wait on its own lock.
    std::lock_guard lock(provider_mutex_);
    if (provider_) {
      stats = provider_();
    } else {
      stats.frames_per_second = io.Framerate;
      // At 50 frames per second this gives 1000 / 50 = 20 ms; a zero rate gives 0 instead of a
      // division by zero.
      stats.frame_time_ms = io.Framerate > 0.0f ? 1000.0 / io.Framerate : 0.0;
      stats.frames_presented = chrono::PresentedFrameCount();
    }
  }
  constexpr float kMargin = 8.0f;
  ImGui::SetNextWindowPos(ImVec2(kMargin, kMargin), ImGuiCond_Always);
  ImGui::SetNextWindowBgAlpha(0.6f);
  constexpr ImGuiWindowFlags kFlags = ImGuiWindowFlags_NoDecoration |
                                      ImGuiWindowFlags_AlwaysAutoResize |
                                      ImGuiWindowFlags_NoSavedSettings |
                                      ImGuiWindowFlags_NoFocusOnAppearing | ImGuiWindowFlags_NoNav;
  if (ImGui::Begin("Debug overlay", nullptr, kFlags)) {
    ImGui::Text("%.1f FPS", stats.frames_per_second);
    ImGui::Text("%.2f ms per frame", stats.frame_time_ms);
    ImGui::Text("Frame %" PRIu64, stats.frames_presented);
  }
  ImGui::End();
}

}  // namespace kiln::ui
