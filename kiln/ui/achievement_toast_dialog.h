// The achievement toast: a short note in the window's top-right corner for each newly
// unlocked achievement, one after the other.
#pragma once

#include <deque>
#include <mutex>
#include <optional>

#include "kiln/system/achievement_manager.h"
#include "kiln/ui/achievement_icons.h"
#include "kiln/ui/imgui_dialog.h"

namespace kiln::ui {

class AchievementToastDialog final : public ImGuiDialog {
 public:
  // How long each toast stays, in seconds of game time.
  static constexpr float kToastSeconds = 4.0f;

  AchievementToastDialog(ImGuiDrawer* drawer, ImmediateDrawer* immediate_drawer);
  ~AchievementToastDialog() override;

  // Any thread (the achievement manager's callbacks).
  void Show(const system::AchievementEvent& event);

  void OnDraw(ImGuiIO& io) override;

 private:
  std::mutex queue_mutex_;
  std::deque<system::AchievementInfo> queue_;
  // Drawing thread only.
  std::optional<system::AchievementInfo> current_;
  float shown_seconds_ = 0.0f;
  AchievementIcons icons_;
};

}  // namespace kiln::ui
