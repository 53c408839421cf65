/*
 * Shows a cached copy of the log and renews it only when the source's message count has changed,
 * so an idle log costs one counter read per frame. Only the lines in view are submitted to ImGui.
 */
#include "kiln/ui/console_dialog.h"

#include "kiln/ui/imgui_drawer.h"

namespace kiln::ui {

ConsoleDialog::ConsoleDialog(ImGuiDrawer* drawer, std::shared_ptr<const ConsoleLogSource> source)
    : ImGuiDialog(drawer), source_(std::move(source)) {
  Attach();
}

ConsoleDialog::~ConsoleDialog() {
  Detach();
}

void ConsoleDialog::OnDraw(ImGuiIO& io) {
  // Take a new copy only when something was logged since the last one.
  if (source_ != nullptr) {
    // The count is read before the copy: a message arriving in between may already be in the copy,
    // and the changed count then triggers another copy next frame. The reverse order could miss
    // it.
    uint64_t total = source_->total();
    if (total != seen_total_) {
      lines_ = source_->Snapshot();
      seen_total_ = total;
      scroll_to_bottom_ = true;
    }
  }
  const ImVec2 size(io.DisplaySize.x, io.DisplaySize.y * 0.4f);
  ImGui::SetNextWindowPos(ImVec2(0.0f, io.DisplaySize.y - size.y), ImGuiCond_Appearing);
  ImGui::SetNextWindowSize(size, ImGuiCond_Appearing);
  ImGui::SetNextWindowBgAlpha(0.85f);
  if (ImGui::Begin("Console", nullptr, ImGuiWindowFlags_NoSavedSettings)) {
    const OverlayStyle& style = imgui_drawer()->overlay_style();
    ImGuiListClipper clipper;
    clipper.Begin(static_cast<int>(lines_.size()));
    while (clipper.Step()) {
      for (int i = clipper.DisplayStart; i < clipper.DisplayEnd; ++i) {
        const ConsoleLine& line = lines_[static_cast<size_t>(i)];
        ImGui::PushStyleColor(ImGuiCol_Text, LogLevelColor(style, line.level));
        ImGui::TextUnformatted(line.message.c_str(), line.message.c_str() + line.message.size());
        ImGui::PopStyleColor();
      }
    }
    clipper.End();
    if (scroll_to_bottom_) {
      // The cursor is below the last line once the clipper has ended, so this scrolls to the
      // bottom. While the window is collapsed the request stays pending.
      ImGui::SetScrollHereY(1.0f);
      scroll_to_bottom_ = false;
    }
  }
  ImGui::End();
}

}  // namespace kiln::ui
