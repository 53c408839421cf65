// The achievements overlay: the title's achievements from the achievement manager, each
// with its icon, name, description and whether (and when) it was unlocked.
#pragma once

#include "kiln/ui/achievement_icons.h"
#include "kiln/ui/imgui_dialog.h"

namespace kiln::system {
class AchievementManager;
}

namespace kiln::ui {

class AchievementsOverlayDialog final : public ImGuiDialog {
 public:
  AchievementsOverlayDialog(ImGuiDrawer* drawer, ImmediateDrawer* immediate_drawer,
                            system::AchievementManager* achievements);
  ~AchievementsOverlayDialog() override;

  void OnDraw(ImGuiIO& io) override;

 private:
  system::AchievementManager* achievements_;
  AchievementIcons icons_;
};

}  // namespace kiln::ui
