// An overlay dialog drawn by the ImGui drawer. A dialog is shown while it exists: each
// final dialog class calls Attach at the end of its constructor and Detach at the start
// of its destructor, so the drawing thread never sees it half made or half gone.
#pragma once

#include <imgui.h>

namespace kiln::ui {

class ImGuiDrawer;

class ImGuiDialog {
 public:
  explicit ImGuiDialog(ImGuiDrawer* drawer) : drawer_(drawer) {}
  virtual ~ImGuiDialog();
  ImGuiDialog(const ImGuiDialog&) = delete;
  ImGuiDialog& operator=(const ImGuiDialog&) = delete;

  ImGuiDrawer* imgui_drawer() const { return drawer_; }

  // Drawing thread, inside the drawer's ImGui frame.
  virtual void OnDraw(ImGuiIO& io) = 0;

 protected:
  void Attach();
  // Waits for a frame that is drawing the dialog.
  void Detach();

 private:
  ImGuiDrawer* drawer_;
  bool attached_ = false;
};

}  // namespace kiln::ui
