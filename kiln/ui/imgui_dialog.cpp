/*
 * Registers a dialog with its drawer at most once; a repeated Detach, such as the base
 * destructor's, does nothing.
 */
#include "kiln/ui/imgui_dialog.h"

#include "kiln/ui/imgui_drawer.h"

namespace kiln::ui {

ImGuiDialog::~ImGuiDialog() {
  Detach();
}

void ImGuiDialog::Attach() {
  if (!attached_) {
    drawer_->AddDialog(this);
    attached_ = true;
  }
}

void ImGuiDialog::Detach() {
  if (attached_) {
    drawer_->RemoveDialog(this);
    attached_ = false;
  }
}

}  // namespace kiln::ui
