// The debug overlay: frame statistics in the window's top-left corner.
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>

#include "kiln/ui/imgui_dialog.h"

namespace kiln::ui {

struct FrameStats {
  double frames_per_second = 0.0;
  double frame_time_ms = 0.0;
  uint64_t frames_presented = 0;
};

// Supplies the statistics; without one the overlay measures the frames it is drawn in.
using FrameStatsProvider = std::function<FrameStats()>;

class DebugOverlayDialog final : public ImGuiDialog {
 public:
  DebugOverlayDialog(ImGuiDrawer* drawer, FrameStatsProvider provider);
  ~DebugOverlayDialog() override;

  // Any thread.
  void SetFrameStatsProvider(FrameStatsProvider provider);

  void OnDraw(ImGuiIO& io) override;

 private:
  std::mutex provider_mutex_;
  FrameStatsProvider provider_;
};

}  // namespace kiln::ui
