// The system screens the title opens over its own picture: the sign-in screen, the
// achievements overlay and a player's card. Opening or closing one posts the system-UI
// notification (9) like the runtime's overlays, and a sign-in that gave a slot another
// profile posts a sign-in change (10). One screen is open at a time. A notice of the store
// (a damaged file set aside, saves kept in memory only) is shown over the picture at
// start-up.
#pragma once

#include <atomic>
#include <functional>
#include <memory>
#include <mutex>

#include "kiln/online/online_store.h"
#include "kiln/system/achievement_manager.h"
#include "kiln/ui/imgui_dialog.h"

namespace kiln {
namespace gpu {
class GraphicsSystem;
}
namespace ui {
class ImGuiDrawer;
class ImmediateDrawer;
class WindowedAppContext;
}  // namespace ui
}  // namespace kiln

namespace kiln::online {

class SystemScreens {
 public:
  // All but the store may be null: there is then no screen to show.
  SystemScreens(ui::WindowedAppContext* ui_context, ui::ImGuiDrawer* drawer,
                gpu::GraphicsSystem* graphics, OnlineStore* store,
                system::AchievementManager* achievements);
  ~SystemScreens();
  SystemScreens(const SystemScreens&) = delete;
  SystemScreens& operator=(const SystemScreens&) = delete;

  // Any thread. False when no screen can be shown (no overlays, or one is open already).
  bool ShowSignin();
  bool ShowAchievements();
  bool ShowGamerCard(uint64_t xuid);
  // True from a Show until the screen has closed.
  bool IsOpen() const { return open_.load(); }
  // UI thread: closes an open screen now, before the overlays go.
  void CloseNow();

 private:
  bool Open(std::function<std::unique_ptr<ui::ImGuiDialog>()> make);
  // Drawing thread: the dialog goes on the UI thread.
  void RequestClose(bool signin_changed);

  ui::WindowedAppContext* ui_context_;
  ui::ImGuiDrawer* drawer_;
  gpu::GraphicsSystem* graphics_;
  OnlineStore* store_;
  system::AchievementManager* achievements_;
  std::unique_ptr<ui::ImmediateDrawer> icon_drawer_;  // UI thread
  std::unique_ptr<ui::ImGuiDialog> dialog_;           // UI thread
  std::unique_ptr<ui::ImGuiDialog> close_bar_;        // UI thread
  std::unique_ptr<ui::ImGuiDialog> notice_;           // UI thread
  std::atomic<bool> open_{false};
  // Kept by callbacks queued on the UI thread so they can tell this object is gone.
  std::shared_ptr<SystemScreens*> self_;
};

// The running title's screens; null when there are none.
SystemScreens* GetSystemScreens();
void SetSystemScreens(SystemScreens* screens);

}  // namespace kiln::online
